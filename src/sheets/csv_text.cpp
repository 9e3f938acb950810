/*
 * Writes CSV records for export: csvRecord passes each field through inertForSpreadsheets and then
 * csvField, so the "'" put before a formula-like field ends up inside the quotes when the field
 * needs them.
 */
#include "sheets/csv_text.h"

namespace {

constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

std::string csvField(std::string_view text) {
    // A field with none of these is returned as it is; a"b becomes "a""b", its mark doubled and
    // the whole wrapped in marks.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string inertForSpreadsheets(std::string_view text) {
    // Only the first character decides: -5 becomes '-5, while a=b and an empty field are returned
    // unchanged.
    if (text.empty() || kFormulaStarts.find(text.front()) == std::string_view::npos)
        return std::string(text);
    // Appended rather than concatenated: GCC 12 at -O3 warns wrongly
    // (-Wrestrict) on "'" + std::string.
    std::string inert = "'";
    inert += text;
    return inert;
}

std::string csvRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) record += ',';
        record += csvField(inertForSpreadsheets(fields[i]));
    }
    record += "\r\n";
    return record;
}
