#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The About screen: the program's picture, drawn scan by scan as it is
// decoded the first time, the version memo and a text panel.
class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
    int ShowModal() { return exec(); }

    // Controls, owned by the window.
    QLabel* Image1;
    QPlainTextEdit* Memo1;
    QLabel* Label1;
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
