/*
 * Gathers the entries that static initialisers add into one list and hands it out sorted by path,
 * which puts equal paths side by side for the duplicate check.
 */
#include "tools/artgen/Registry.h"

#include <algorithm>

namespace artgen {
namespace {
// Function-local, so registrars in other files may run in any order.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

void Add(std::string path, Recipe recipe) {
    Entries().push_back({std::move(path), std::move(recipe)});
}

const std::vector<Entry>& All() {
    auto& e = Entries();
    // Sorts the shared list in place on each call, so call it before threads start reading the
    // list.
    std::stable_sort(e.begin(), e.end(),
                     [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return e;
}

std::vector<std::string> Duplicates() {
    std::vector<std::string> out;
    const auto& e = All();
    for (std::size_t i = 1; i < e.size(); ++i)
        if (e[i].path == e[i - 1].path && (out.empty() || out.back() != e[i].path))
            out.push_back(e[i].path);
    return out;
}

}  // namespace artgen
