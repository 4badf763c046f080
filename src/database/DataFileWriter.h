#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFileWriter.h"

namespace zelkor {

// Writes a data file path by path, without the whole list in memory: each path between double
// quotes and ended by CR LF. The previous file is replaced only by a successful commit(), so a
// failure at any point leaves it whole.
class DataFileWriter {
public:
    explicit DataFileWriter(const QString& fileName);

    // The reason when the file cannot be written, such as "No space left on device".
    std::optional<QString> open();
    void add(std::string_view path);
    std::optional<QString> commit();

private:
    void flush();

    AtomicFileWriter file_;
    std::string chunk_;
};

}  // namespace zelkor
