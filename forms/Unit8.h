#pragma once

#include "forms/InfoScreen.h"
#include <QLabel>
#include <QStringList>

class QPlainTextEdit;

// A word-wrapping text panel that breaks lines as the desktop the screen was
// designed on did: a run of blanks that does not fit at the end of a line
// goes on at the start of the next, so runs of blanks set words into place.
class SpacedTextPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The lines as drawn, with the blanks that lead each of them.
    QStringList wrappedLines() const;
    static QStringList wrap(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The About screen: the program's picture, drawn scan by scan as it is
// decoded the first time, the version memo and a text panel.
class TForm8 : public InfoScreen {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);

    // Controls, owned by the window.
    QLabel* Image1;
    QPlainTextEdit* Memo1;
    SpacedTextPanel* Label1;
    QWidget* Bevel1;  // an invisible spacer over the text panel that takes its clicks

    void Image1Click();
    void Label1Click();
    void FormActivate();

    // How many scans of the picture were drawn while it was decoded.
    int pictureScansDrawn() const { return scansDrawn_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawPictureProgressively();

    int scansDrawn_ = 0;
    bool decoding_ = false;
};

extern TForm8* Form8;
