#pragma once

#include "forms/FixedDialog.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tarvik {
class DBGrid;
class Table;
}  // namespace tarvik

// The clipboard export "Экспорт данных в другие приложения": copies every
// record the grid it is given (the main window's) shows, in its order and
// columns, to the clipboard as tab-separated text under a line of column
// titles.
class TForm10 : public FixedDialog {
    Q_OBJECT
public:
    explicit TForm10(tarvik::DBGrid& grid, QWidget* parent = nullptr);
    ~TForm10() override;

    QPlainTextEdit* Memo1;
    QProgressBar* pb;
    QPushButton* Button1;
    QPushButton* Button2;

    void FormCreate();
    void FormClose() override;
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void setProgressMaximum(int maximum);
    void showAnsweredQuestionGone();
    // Steps 6 to 12 of the export, run while the grid is hidden.
    void copyView(tarvik::Table& table, const tarvik::DBGrid& grid, QByteArray& text);

    tarvik::DBGrid& grid_;  // Not owned: the grid whose view is copied.
    bool placed_ = false;  // centred over the main window at the first showing
};

extern TForm10* Form10;
