#pragma once

#include "directory/TableListener.h"
#include "widgets/DataSource.h"
#include "widgets/SourceBinding.h"

#include <QLineEdit>
#include <functional>

namespace tarvik {

class Table;
struct Field;

// An edit box bound to one field of the current record. It shows the field's
// text form and follows the record; typing first puts the record into edit
// mode; the changed text is written into the field when the box loses the
// focus or when the table asks for pending text (before a Post).
class DBEdit : public QLineEdit, private TableListener {
    Q_OBJECT
public:
    // The frame drawn around the box: both bevels (the usual sunken box) or
    // the soft outer one only.
    enum class Bevel { OuterAndInner, OuterOnly };

    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    void SetDataSource(DataSource* source);
    DataSource* GetDataSource() const { return binding_.source(); }
    void SetDataField(const QString& fieldName);
    QString DataField() const { return fieldName_; }
    // The bound field; null while unbound or when the table has no such field.
    Field* GetField() const;

    void setBevel(Bevel bevel);

    // Shows the field of the current record afresh and clears the changed mark.
    void reload();

    // Shows why a changed text was refused when the focus left the box; the
    // form sets it. The box then takes the focus back with the text selected.
    std::function<void(const QString& message)> OnRefused;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void stateChanged() override;
    void viewChanged() override;
    void scrolled() override;
    void recordChanged(std::optional<FieldId> field) override;
    void writePendingText() override;

    Table* table() const { return binding_.table(); }
    // Shows the bound table afresh: its field's limits and the current text.
    void rebind();
    // Puts the record into edit mode before a change; false (with a beep)
    // when the box may not change now.
    bool beginChange();
    // Checks typed text against the field's repertoire; beeps when refused.
    bool acceptsTyped(const QString& text) const;
    bool acceptsPasted(const QString& text) const;
    // Writes a changed text when the focus leaves; on failure the focus comes
    // back, the text is selected and the error is shown. False on failure.
    bool writeOnLeaving();
    void showRefusal(const QString& message);
    void applyFieldLimits();

    SourceBinding binding_;
    QString fieldName_;
    Bevel bevel_ = Bevel::OuterAndInner;
};

}  // namespace tarvik
