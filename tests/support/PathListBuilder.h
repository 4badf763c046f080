/*
 * Turns literal paths into a shared PathList and a PathList back into plain strings, so that a
 * test can state its input and compare the outcome in list order.
 */
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/PathList.h"

namespace zelkor::test {

inline std::shared_ptr<PathList> makePathList(std::initializer_list<std::string_view> paths) {
    auto list = std::make_shared<PathList>();
    for (std::string_view p : paths) list->append(p);
    return list;
}

inline std::vector<std::string> pathsOf(const PathList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list.path(i));
    return out;
}

}  // namespace zelkor::test
