// Order keys as the store holds them, and the program's rule that orders them.
#include "store/StoredKey.h"

namespace tarvik {
namespace {

// An integer against a real, exactly: a long double holds every 64-bit
// integer, where a double would round the large ones.
std::weak_ordering compareNumbers(long double a, long double b)
{
    if (a < b)
        return std::weak_ordering::less;
    if (a > b)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

std::weak_ordering compareBytes(const QByteArray& a, const QByteArray& b)
{
    const int order = a.compare(b);
    if (order < 0)
        return std::weak_ordering::less;
    if (order > 0)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

}  // namespace

StoredKey StoredKey::real(double value)
{
    StoredKey key;
    key.type_ = Type::Number;
    key.real_ = true;
    key.number_ = value;
    return key;
}

StoredKey StoredKey::text(QByteArray utf8)
{
    StoredKey key;
    key.type_ = Type::Text;
    key.bytes_ = std::move(utf8);
    return key;
}

StoredKey StoredKey::blob(QByteArray bytes)
{
    StoredKey key;
    key.type_ = Type::Blob;
    key.bytes_ = std::move(bytes);
    return key;
}

std::weak_ordering StoredKey::operator<=>(const StoredKey& other) const
{
    if (type_ != other.type_)
        return type_ <=> other.type_;
    switch (type_) {
    case Type::Null: return std::weak_ordering::equivalent;
    case Type::Number:
        if (!real_ && !other.real_)
            return integer_ <=> other.integer_;
        return compareNumbers(real_ ? (long double)number_ : (long double)integer_,
                              other.real_ ? (long double)other.number_ : (long double)other.integer_);
    case Type::Text:
    case Type::Blob: return compareBytes(bytes_, other.bytes_);
    }
    return std::weak_ordering::equivalent;
}

}  // namespace tarvik
