/*
 * Shows one field of the table's current record in a line box and lets the user change it. Notices
 * from the table lead to reload(), which replaces the box's text with the table's. In the other
 * direction, a key, paste or menu entry that changes text first passes beginChange(), which puts a
 * browsing table into editing. The new text then waits in the box, marked by isModified(), until
 * writePendingText() or writeOnLeaving() hands it to the table.
 */
#include "widgets/DBEdit.h"

#include "directory/Table.h"
#include "platform/Application.h"
#include "platform/EditableText.h"
#include "errors/Error.h"
#include "widgets/DataSource.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace tarvik {

namespace {

const QColor kShadow(0x80, 0x80, 0x80);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kDarkShadow(0x40, 0x40, 0x40);
const QColor kFace(0xC0, 0xC0, 0xC0);
constexpr int kNoLimit = 32767;  // QLineEdit's own default

enum class KeyChange { None, Typed, Pasted, Other };

// None covers keys such as the arrows, which move or copy but change no text; they reach QLineEdit
// without putting the table into editing.
KeyChange classify(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier))
        return KeyChange::Pasted;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine))
        return KeyChange::Other;
    const QString text = event->text();
    const bool commandKey = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The first code point is tested whole, so a character made of a surrogate pair is not judged
    // by its half. Empty text never counts as typing.
    if (!commandKey && !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0)))
        return KeyChange::Typed;
    return KeyChange::None;
}

// Judges single characters, not the form of the number: "1-2" passes here.
bool isNumberCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-');
}

}  // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), binding_(this, this, [this] { rebind(); })
{
    // The frame is drawn by paintEvent() instead.
    setFrame(false);
    setContentsMargins(2, 2, 2, 2);
    setAcceptDrops(false);  // a drop would change the text behind the table's back
}

DBEdit::~DBEdit() = default;

void DBEdit::SetDataSource(DataSource* source)
{
    binding_.setSource(source);
}

void DBEdit::rebind()
{
    // The limit must change before the text. If the old field took 10 characters and the new one
    // holds 25, setText() under the old limit would cut the text to 10.
    applyFieldLimits();
    reload();
}

void DBEdit::SetDataField(const QString& fieldName)
{
    fieldName_ = fieldName;
    applyFieldLimits();
    reload();
}

// Looked up by name on each call and never cached, so a new source or field name takes effect at
// once. Callers must expect null.
Field* DBEdit::GetField() const
{
    Table* t = table();
    return t && !fieldName_.isEmpty() ? t->FindField(fieldName_) : nullptr;
}

void DBEdit::applyFieldLimits()
{
    const Field* field = GetField();
    setMaxLength(field && field->dataType == Field::DataType::String && field->Size > 0 ? field->Size : kNoLimit);
}

void DBEdit::setBevel(Bevel bevel)
{
    bevel_ = bevel;
    update();
}

// Drops any typing not yet handed to the table. The box becomes empty when there is no field or
// the table is not active.
void DBEdit::reload()
{
    QString fresh;
    const Table* t = table();
    if (const Field* field = GetField(); field && t->Active())
        fresh = t->FieldText(field->id);
    // The same text keeps the caret and the selection where the user left them.
    if (fresh != text())
        setText(fresh);
    // setText() clears the flag itself, but it is skipped when the texts match, as when the user
    // typed a letter and deleted it again.
    setModified(false);
}

// ---- What the table tells ------------------------------------------------------

void DBEdit::stateChanged()
{
    reload();
}

void DBEdit::viewChanged()
{
    reload();
}

void DBEdit::scrolled()
{
    reload();
}

void DBEdit::recordChanged(std::optional<FieldId> field)
{
    // No field means that the whole record may have changed. A change to another field leaves this
    // box alone, so its unwritten typing survives.
    const Field* mine = GetField();
    if (!field || (mine && mine->id == *field))
        reload();
}

void DBEdit::writePendingText()
{
    const Field* field = GetField();
    if (!isModified() || !field)
        return;
    table()->SetEditText(field->id, text());  // a failure stops the Post that asked
    // Reached only if SetEditText() did not throw; otherwise the text stays marked as unwritten.
    setModified(false);
}

// ---- Typing -------------------------------------------------------------------------

bool DBEdit::acceptsTyped(const QString& typed) const
{
    // One bad character refuses the whole input: "12a" adds nothing to an integer field.
    const Field* field = GetField();
    for (const QChar c : typed) {
        if (!isEditableCharacter(c) || (field && field->isInteger() && !isNumberCharacter(c)))
            return false;
    }
    return true;
}

bool DBEdit::acceptsPasted(const QString& pasted) const
{
    return isEditableText(pasted);  // number boxes take pasted text unfiltered for digits
}

// Must succeed before the box's text changes; on false the caller drops the action. A table
// already past Browse returns true without another Edit(), so typing from earlier keys is not
// reloaded away.
bool DBEdit::beginChange()
{
    Table* t = table();
    if (!t || !GetField() || !t->Active()) {
        refuseWithBeep();
        return false;
    }
    if (t->State() == TableState::Browse) {
        // Edit on an empty view would begin a new record, stored later without
        // a record number; a bound box never starts one.
        if (t->IsEmpty()) {
            refuseWithBeep();
            return false;
        }
        t->Edit();  // every bound box shows the record afresh before the key acts
    }
    return true;
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    // Brings back the table's text but does not end the table's editing. Accepting the key keeps
    // it from reaching the dialog, which could close on it.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        reload();
        selectAll();
        event->accept();
        return;
    }
    if (typesControlCharacter(*event)) {
        refuseWithBeep();
        event->accept();
        return;
    }
    switch (classify(event)) {
    case KeyChange::None:
        break;
    case KeyChange::Typed:
        if (!acceptsTyped(event->text())) {
            refuseWithBeep();
            event->accept();
            return;
        }
        break;
    case KeyChange::Pasted:
        if (!acceptsPasted(QGuiApplication::clipboard()->text())) {
            refuseWithBeep();
            event->accept();
            return;
        }
        break;
    case KeyChange::Other:
        break;
    }
    // Comes after the character checks, so a refused key does not put the table into editing.
    if (classify(event) != KeyChange::None && !beginChange()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // While a character is still being composed there is no commit string, and the event passes on
    // without touching the table.
    if (!event->commitString().isEmpty()) {
        if (!acceptsTyped(event->commitString())) {
            refuseWithBeep();
            event->accept();
            return;
        }
        if (!beginChange()) {
            event->accept();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void DBEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection on X11.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // This selection is separate from the clipboard that Ctrl+V uses, so it is checked by
        // itself.
        const QString selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (selection.isEmpty())
            return;
        if (!acceptsPasted(selection)) {
            refuseWithBeep();
            return;
        }
        if (!beginChange())
            return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void DBEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu, with every entry that changes the text going
    // through edit mode first; entries we do not know are left out.
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu must outlive this method and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // The entries are told apart by the object names Qt gives them, since their labels change
        // with the language.
        const QString name = action->objectName();
        std::function<void()> change;
        if (name == QLatin1String("edit-undo"))
            change = [this] { undo(); };
        else if (name == QLatin1String("edit-redo"))
            change = [this] { redo(); };
        else if (name == QLatin1String("edit-cut"))
            change = [this] { cut(); };
        else if (name == QLatin1String("edit-delete"))
            change = [this] { del(); };
        else if (name == QLatin1String("edit-paste"))
            change = [this] {
                if (!acceptsPasted(QGuiApplication::clipboard()->text()))
                    refuseWithBeep();
                else
                    paste();
            };
        else if (name == QLatin1String("edit-copy") || name == QLatin1String("select-all") || action->isSeparator())
            continue;
        else {
            menu->removeAction(action);
            continue;
        }
        // Without this, QLineEdit's own slot would still run and change the text even when
        // beginChange() refuses.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this, change] {
            reportFailures([&] {
                // Edit() can lead to reload(), but the selection that cut() and del() work on
                // survives as long as the text is the same, since setText() is then skipped.
                if (beginChange())
                    change();
            });
        });
    }
    menu->popup(event->globalPos());
    event->accept();
}

// ---- Leaving the box --------------------------------------------------------------

bool DBEdit::writeOnLeaving()
{
    // True means that the focus may go, either because nothing was waiting or because the text was
    // taken. After a refusal the text stays modified, so the next attempt to leave tries it again.
    const Field* field = GetField();
    // A field was found, so table() is not null here.
    if (!isModified() || !field || !table()->Active())
        return true;
    try {
        table()->SetEditText(field->id, text());
        setModified(false);
        return true;
    } catch (const Error& error) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        showRefusal(error.message());
        return false;
    }
}

// Shown once the mouse button that moved the focus is up again, so that no
// modal box opens in the middle of a click.
void DBEdit::showRefusal(const QString& message)
{
    // A zero delay waits until the current event is finished. Naming `this` as context cancels the
    // call if the box is destroyed first.
    QTimer::singleShot(0, this, [this, message] {
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            // While a button is held, the check repeats every 20 ms.
            QTimer::singleShot(20, this, [this, message] { showRefusal(message); });
            return;
        }
        if (OnRefused)
            OnRefused(message);
        // The handler may have moved the focus, for example by opening a message box, so it is
        // taken back once more.
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

bool DBEdit::focusNextPrevChild(bool next)
{
    if (!writeOnLeaving())
        return true;  // Tab stays in the box with the refused text
    // The move also causes focusOutEvent(), but the text is no longer modified by then and is not
    // written twice.
    return QLineEdit::focusNextPrevChild(next);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts: not the dialog closing or a menu.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // The result is not needed: the focus has already moved, and a refusal brings it back by
    // itself.
    writeOnLeaving();
}

// ---- Look ---------------------------------------------------------------------------

void DBEdit::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the bevel lines lie on top.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    painter.setPen(kShadow);
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    // Drawn after the shadow, so the corners shared by both colours end up in the highlight.
    painter.setPen(kHighlight);
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
    if (bevel_ == Bevel::OuterOnly)
        return;
    // The second ring lies one pixel inside the first.
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.setPen(kDarkShadow);
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(kFace);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
}

}  // namespace tarvik
