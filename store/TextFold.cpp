// Folded text for the case-insensitive orders.
