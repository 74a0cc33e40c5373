#pragma once

// One database of each edition, created once per test program in a temporary folder and only read
// by the tests that share it.

#include "schema/Schema.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>

namespace pxl::test {

inline const std::filesystem::path& sharedDatabase(schema::Edition edition)
{
    static const auto folder = std::make_unique<TempDir>();
    static const auto create = [](schema::Edition e) {
        auto file = *folder / schema::fileNameOf(e);
        schema::createDatabase(file, e);
        return file;
    };
    static const std::filesystem::path old = create(schema::Edition::Pxl2023);
    static const std::filesystem::path current = create(schema::Edition::Pxl2024);
    static const std::filesystem::path constants = create(schema::Edition::Constants);
    switch (edition) {
    case schema::Edition::Pxl2023:
        return old;
    case schema::Edition::Pxl2024:
        return current;
    case schema::Edition::Constants:
        break;
    }
    return constants;
}

inline const char* editionName(schema::Edition edition)
{
    switch (edition) {
    case schema::Edition::Pxl2023:
        return "2023";
    case schema::Edition::Pxl2024:
        return "2024";
    case schema::Edition::Constants:
        break;
    }
    return "constants";
}

} // namespace pxl::test
