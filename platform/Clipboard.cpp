// The export's clipboard text, in the two forms other programs read.
#include "platform/Clipboard.h"

#include "platform/Cp1251.h"
#include "store/Error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tarvik {

void placeClipboardText(const QString& text)
{
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        throw Error(QStringLiteral("Не удалось открыть буфер обмена"));

    auto* data = new QMimeData;  // Owned by the clipboard once set.
    data->setText(text);
    data->setData(QStringLiteral("text/plain;charset=windows-1251"), toWindows1251(text));
    clipboard->setMimeData(data);

    // The platform may refuse ownership (another program holds the clipboard);
    // then what is on the clipboard is not our text.
    const QMimeData* placed = clipboard->mimeData();
    if (!placed || placed->text() != text)
        throw Error(QStringLiteral("Не удалось поместить данные в буфер обмена"));
}

}  // namespace tarvik
