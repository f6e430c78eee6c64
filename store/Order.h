#pragma once

namespace tarvik {

// The orders the store serves, each backed by an index and made total by the
// row identity: primary (N, id), name (FIO folded, id), phone (NT, id) and
// address (Ul folded, Ndo, Nko, id). Blank values sort first.
enum class Order { Primary, Name, Phone, Address };

}  // namespace tarvik
