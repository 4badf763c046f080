// The sort of many results: sortByFolding, which sorts texts by eight folded bytes at a time,
// puts any texts (any bytes, repeats, long shared starts) in the order of their foldings
// compared plainly, equal foldings by the tie order.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "database/CaseFold.h"
#include "database/FoldingSort.h"

using namespace zelkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string start = input.ConsumeRandomLengthString(40);
    // As the results' sort hands them over: an ASCII text as it is, any other folded.
    std::vector<std::string> texts;
    while (input.remaining_bytes() > 0) {
        const std::string text = input.ConsumeRandomLengthString(100);
        for (const std::string& t : {text, start + text, text + text})
            texts.push_back(isAscii(t) ? t : caseFolded(t));
    }
    // One buffer, so that eight bytes after every text can be read.
    std::string bytes;
    std::vector<std::size_t> at;
    for (const std::string& t : texts) {
        at.push_back(bytes.size());
        bytes += t;
    }
    bytes.append(8, '\0');
    std::vector<std::string_view> views;
    for (std::size_t i = 0; i < texts.size(); ++i)
        views.emplace_back(bytes.data() + at[i], texts[i].size());

    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<std::uint32_t> expected = order;
    std::vector<std::string> foldings;
    for (const std::string& t : texts) foldings.push_back(caseFolded(t));
    std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        return foldings[a] != foldings[b] ? foldings[a] < foldings[b] : a < b;
    });
    sortByFolding(order.data(), order.data() + order.size(), views.data(),
                  [](std::uint32_t a, std::uint32_t b) { return a < b; });
    FUZZ_CHECK(order == expected);
    for (std::size_t i = 1; i < expected.size(); ++i) {
        const int c = compareFoldings(views[expected[i - 1]], views[expected[i]]);
        FUZZ_CHECK((c < 0) == (foldings[expected[i - 1]] < foldings[expected[i]]));
    }
    return 0;
}
