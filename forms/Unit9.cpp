/*
 * Shows a fixed text in a resizable window as a list with one row per line. The constructor loads
 * the lines into the list widget and gives it a delegate, which then measures and paints the rows
 * from the item text and the list's palette. The row height is shared through TForm9::ItemHeight.
 */
#include "forms/Unit9.h"

#include "assets/Assets.h"
#include "forms/InfoScreen.h"
#include "platform/Fonts.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

TForm9* Form9 = nullptr;

namespace {

const QColor buttonFace(212, 208, 200);

// Each line is drawn by hand: one line of text, vertically centred in its
// fixed-height row, two pixels from the left, an ampersand drawn as itself.
class LicenceLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The 4 extra pixels cover the 2-pixel left inset used in paint and as much on the right:
        // text 120 pixels wide gives 124 by 16. The height ignores the font, so a larger font
        // needs a larger ItemHeight.
        return QSize(option.fontMetrics.horizontalAdvance(text) + 4, TForm9::ItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        // The base class paint is not called, so the whole row must be filled here first;
        // otherwise an old highlight could remain behind the text.
        painter->fillRect(option.rect, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.state = option.state;
            focus.backgroundColor = palette.color(QPalette::Highlight);
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }
};

}  // namespace

TForm9::TForm9(QWidget* parent) : InfoScreen(parent)
{
    setWindowTitle(QStringLiteral("Лицензионное соглашение"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(tarvik::namedFont(QStringLiteral("MS Sans Serif"), 11));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(windowTitle());
    // The view does not take ownership of a delegate; having the list as parent is what gets it
    // deleted.
    ListBox1->setItemDelegate(new LicenceLineDelegate(ListBox1));
    // Lets the view measure one item and reuse its size, which holds only while sizeHint returns
    // the same height for every row.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->addItems(tarvik::assets::licenceLines());
    QPalette palette = ListBox1->palette();
    // The delegate fills unselected rows from this Base colour, so rows and the empty area below
    // them match.
    palette.setColor(QPalette::Base, buttonFace);
    ListBox1->setPalette(palette);

    // The list fills the window, which is sized to the list.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox1);
    fitToContent({681, 345});
}

void TForm9::showEvent(QShowEvent* event)
{
    // Centred on the desktop the first time; afterwards where it was left.
    if (!shownBefore_) {
        shownBefore_ = true;
        centreOnDesktop(*this);
    }
    InfoScreen::showEvent(event);
}
