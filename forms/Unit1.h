#pragma once

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class DelayedToolTips;
class KeyPressEdit;
class TForm10;
class TForm2;
class TForm3;
class TForm5;

namespace tarvik {
class DataSource;
class DBGrid;
class Table;
}

// The main window: the directory grid with its menus, tool buttons, search
// box, date and clock, status line and record-count line. It shows the
// program's directory table, which outlives every window; the dialogs that
// work on it are given it when this window makes them.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Opens the directory table; a table that cannot be opened is a
    // tarvik::Error and no window is made.
    explicit TForm1(tarvik::Table& table, QWidget* parent = nullptr);
    ~TForm1() override;

    tarvik::Table* Table1 = nullptr;            // Not owned: the program's table.
    tarvik::DataSource* DataSource1 = nullptr;  // Owned by Qt (child).

    QMenu* N1 = nullptr;   // "Данные"
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N18 = nullptr;
    QAction* N6 = nullptr;
    QAction* N26 = nullptr;
    QAction* N25 = nullptr;
    QAction* N7 = nullptr;
    QMenu* N2 = nullptr;   // "Поиск"
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* N10 = nullptr;
    QMenu* N12 = nullptr;  // "Сортировка"
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* N15 = nullptr;
    QAction* N23 = nullptr;  // "Помощь", a top-level item
    QMenu* N20 = nullptr;  // "О программе..."
    QAction* N11 = nullptr;
    QAction* About1 = nullptr;
    QAction* N21 = nullptr;
    QAction* N22 = nullptr;
    QAction* N19 = nullptr;
    QMenu* PopupMenu1 = nullptr;  // the grid's pop-up menu
    QAction* N16 = nullptr;
    QAction* N17 = nullptr;

    QLabel* Label1 = nullptr;  // the record count
    QLabel* Label2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QLabel* Label3 = nullptr;  // the signature
    QLabel* Label4 = nullptr;  // the status line
    QFrame* Bevel1 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    tarvik::DBGrid* DBGrid1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QFrame* Panel2 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QLineEdit* Edit2 = nullptr;  // today's date
    QFrame* Panel3 = nullptr;
    QLineEdit* Edit1 = nullptr;  // the clock
    QGroupBox* GroupBox1 = nullptr;
    KeyPressEdit* Edit3 = nullptr;  // the search box
    QTimer* ClockTimer = nullptr;

    // The count line: the count followed by the suffix ("  записей").
    void ShowCountLine(int count, const QString& suffix);

    // The dialogs that work on this window's table (the export: on its
    // grid), made over it on first use and given what they work on.
    TForm2* EditDialog();
    TForm3* AddDialog();
    TForm5* SearchDialog();
    TForm10* ExportDialog();

    // The clock the date and time fields read; tests set their own.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // Start-up and shutdown. Closing first finishes the pending change;
    // false when the store refused it and the user chose to stay.
    void FormCreate();
    bool FinishPendingChangeBeforeClose();
    void FormClose();
    void FormActivate();

    // Browsing.
    void BitBtn1Click();
    void BitBtn2Click();
    void N13Click();
    void N14Click();
    void N15Click();
    void N18Click();
    void SpeedButton7Click();
    void N7Click();
    void SpeedButton1Click();

    // Searching.
    void N8Click();
    void N9Click();
    void Edit3KeyPress(QChar Key);

    // Deleting.
    void N5Click();
    void N17Click();
    void SpeedButton4Click();

    // Opening the other windows.
    void N3Click();
    void N4Click();
    void N16Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void DBGrid1DblClick();
    void N10Click();
    void N26Click();
    void N11Click();
    void About1Click();
    void N21Click();
    void N19Click();
    void SpeedButton6Click();

    // Status line, keys, help.
    void FormMouseMove();
    void Panel1MouseMove();
    void Label3MouseMove();
    void Label4MouseMove();
    void SpeedButton1MouseMove();
    void SpeedButton2MouseMove();
    void SpeedButton3MouseMove();
    void SpeedButton4MouseMove();
    void SpeedButton7MouseMove();
    void BitBtn1MouseMove();
    void BitBtn2MouseMove();
    void DBGrid1MouseMove();
    void Panel2MouseMove();
    void Edit1MouseMove();
    void Edit3MouseMove();
    void GroupBox1MouseMove();
    void FormKeyDown(QKeyEvent* event);
    void DBGrid1KeyDown(QKeyEvent* event);
    void N23Click();
    void FormDblClick();

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TForm1::*)();

    void buildMenus();
    void buildControls();
    void buildToolTips();
    void nameControls();
    void wireCommands();
    void registerStatusLine();
    QAction* command(QAction* action, Handler handler);
    void connectClick(QToolButton* button, Handler handler);
    void connectClick(QPushButton* button, Handler handler);
    void run(Handler handler);
    void deleteCurrentRecord(const QString& warning);
    void setStatusLine(const QString& text);
    void showTime();
    bool handleStatusLine(QObject* watched);
    QWidget* Central() const;

    DelayedToolTips* toolTips_ = nullptr;  // Owned by Qt (child).
    // Which handler a pointer move over each control runs; a null handler
    // means the control leaves the status line as it is.
    QHash<const QObject*, Handler> statusHandlers_;
    bool activated_ = false;
    bool centred_ = false;
};

extern TForm1* Form1;
// The record count as last read by the main window.
extern int RecordTotal;
// The texts of the latest name and telephone lookups.
extern QString NameSearchText;
extern QString PhoneSearchText;

// The confirmation texts of the delete command.
extern const QString DeleteWarningA;  // the main menu, the tool button, Del
extern const QString DeleteWarningB;  // the grid's pop-up menu
// Asked on closing when the pending change could not be stored.
extern const QString QuitWithoutChangeQuestion;
