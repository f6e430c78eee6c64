#pragma once

#include <QByteArray>
#include <QMetaType>
#include <compare>
#include <cstdint>

namespace tarvik {

// One value of an order key exactly as the store holds it. Another program
// may have stored a fraction or a text in a number column, or bytes that are
// not UTF-8 in a key column, so a key is any SQL value. The program orders
// keys by one rule of its own, whatever the engine: NULL first, then numbers
// by value (integers and reals alike), then texts by their bytes, then blobs
// by their bytes. An engine's indexes must order its keys the same way, so
// that pages read from memory and pages read from an index agree.
class StoredKey {
public:
    enum class Type : std::uint8_t { Null, Number, Text, Blob };

    StoredKey() = default;  // NULL
    static StoredKey integer(std::int64_t value)
    {
        StoredKey key;
        key.setInteger(value);
        return key;
    }
    static StoredKey real(double value);
    static StoredKey text(QByteArray utf8);
    static StoredKey blob(QByteArray bytes);

    // Makes this key the integer `value` in place: a record read from the
    // store sets four such keys, and a new key each time would cost more.
    void setInteger(std::int64_t value)
    {
        type_ = Type::Number;
        real_ = false;
        integer_ = value;
        bytes_.clear();
    }

    Type type() const { return type_; }
    bool isInteger() const { return type_ == Type::Number && !real_; }
    bool isReal() const { return type_ == Type::Number && real_; }
    std::int64_t integerValue() const { return integer_; }
    double realValue() const { return number_; }
    const QByteArray& bytes() const { return bytes_; }

    std::weak_ordering operator<=>(const StoredKey& other) const;
    bool operator==(const StoredKey& other) const { return (*this <=> other) == 0; }

private:
    Type type_ = Type::Null;
    bool real_ = false;
    std::int64_t integer_ = 0;
    double number_ = 0.0;
    QByteArray bytes_;
};

// The order keys of one stored record: its id, then ifnull(N), FIO_key,
// ifnull(NT), Ul_key, ifnull(Ndo), ifnull(Nko) as the indexes hold them.
struct StoredKeys {
    std::int64_t id = 0;
    StoredKey n;
    StoredKey fio;
    StoredKey nt;
    StoredKey ul;
    StoredKey ndo;
    StoredKey nko;
    // False when fio and ul were not read with the record: a page of the
    // number or the phone order, which never continues from them, leaves
    // them out, and the store reads them by id before a read in the name or
    // the address order starts from such a record.
    bool textKeysRead = true;
};

}  // namespace tarvik

Q_DECLARE_METATYPE(tarvik::StoredKey)
