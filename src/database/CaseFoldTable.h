#pragma once

#include <span>

namespace zelkor {

// Unicode simple case folding: every code point whose folding is another one, with that one,
// in code point order. Qt's QChar::toCaseFolded is the reference the unit tests hold it
// against, code point by code point, so that a search folds as the program's other text does.
struct SimpleFold {
    char32_t from;
    char32_t to;
};
extern const std::span<const SimpleFold> kSimpleFolds;

}  // namespace zelkor
