#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tarvik::phonesdb {

// The encodings the CSV files may use. The program's own repertoire is that
// of Windows-1251 whatever the file's encoding.
enum class Encoding { Utf8, Windows1251 };

// "utf-8" or "windows-1251" (letter case ignored; "utf8" and "cp1251" too).
std::optional<Encoding> encodingByName(const QString& name);

// Whether Windows-1251 has the character (0x98, which it leaves undefined,
// excluded).
bool isWindows1251(QChar c);
// The first character of `text` outside Windows-1251; none when all are in it.
std::optional<char32_t> firstOutsideWindows1251(const QString& text);

// Decodes bytes of the file; no value when they are not valid in `encoding`
// (malformed UTF-8, the undefined Windows-1251 byte 0x98).
std::optional<QString> decodeText(QByteArrayView bytes, Encoding encoding);

// Encodes a text for the file; no value when a character cannot be written
// in `encoding`.
std::optional<QByteArray> encodeText(const QString& text, Encoding encoding);

}  // namespace tarvik::phonesdb
