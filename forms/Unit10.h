#pragma once

#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tarvik {
class DBGrid;
class Table;
}  // namespace tarvik

// The clipboard export "Экспорт данных в другие приложения": copies every
// record the main window's grid shows, in its order and columns, to the
// clipboard as tab-separated text under a line of column titles.
class TForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);
    ~TForm10() override;

    int ShowModal() { return exec(); }

    QPlainTextEdit* Memo1;
    QProgressBar* pb;
    QPushButton* Button1;
    QPushButton* Button2;

    void FormCreate();
    void FormClose();
    void Button1Click();
    void Button2Click();

    // Every way of closing (the button, the close box, done()) runs FormClose.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void setProgressMaximum(int maximum);
    // Steps 6 to 12 of the export, run while the grid is hidden.
    void copyView(tarvik::Table& table, const tarvik::DBGrid& grid, QString& text);

    bool placed_ = false;  // centred over the main window at the first showing
};

extern TForm10* Form10;
