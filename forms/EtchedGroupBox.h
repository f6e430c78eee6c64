#pragma once

class QGroupBox;

// Draws a group box as the program's frames look: an etched line whose top
// edge carries the caption, cut where the caption stands, and inside the
// colour of the window under it. Set the box's font first: the line passes
// through the middle of the caption.
void etchGroupBox(QGroupBox* box);
