#pragma once

#include "directory/Field.h"

#include <vector>

namespace tarvik {

// The eight field objects of the directory table, in the table's field order
// (N, NT, FIO, Ul, Ndo, Nko, Comment, Ndd), with their stored types, widths
// and display attributes.
std::vector<Field> directoryFields();

}  // namespace tarvik
