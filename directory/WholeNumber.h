#pragma once

#include <QStringView>
#include <optional>

namespace tarvik {

// The whole-number text rule: leading spaces, an optional sign, then decimal
// digits or a hexadecimal number introduced by "$", "x", "X", "0x" or "0X",
// and nothing after. Decimal values must fit 32 bits; hexadecimal ones may have
// up to eight digits, 80000000 and up reading as negative. No value: the text
// breaks the rule.
std::optional<int> readWholeNumber(QStringView text);

}  // namespace tarvik
