/*
 * Gathers replicas of the concentration run from CSV tables into one map keyed by replica number.
 * Each record is split into cells, and the header name above a cell decides whether it is a
 * composition bound, a field of a replica or something to pass over. A row's replicas are first
 * put together by their slot and enter the map only when the row has been read to its end. The map
 * and the composition last from one Add to the next, so a replica given twice is noticed across
 * tables too. When Add throws, the rows before the refused one stay gathered.
 */
#include "shelterflow/cli/ReplicaTable.h"

#include <algorithm>
#include <map>
#include <optional>

#include "cli/common/CliCommon.h"
#include "cli/common/OptionValues.h"
#include "core/NumberText.h"

using cli::UsageError;

namespace {

/// The cells of one CSV record starting at `at` (quoted cells may hold commas, doubled quotes
/// and line breaks); `at` moves past the record's line break.
std::vector<std::string> ReadCsvRecord(const std::string& text, size_t& at) {
    // Starts with one cell, so an empty line comes back as a single empty cell, which Add takes as
    // a blank line.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c != '"') {
                cells.back() += c;
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                // A doubled quote inside quotes stands for one: the cell "a""b" reads as a"b. The
                // extra step skips the second quote, which would otherwise close the cell.
                cells.back() += '"';
                ++at;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // Opens the next cell even at the end of a line, so "a," gives two cells, the second
            // empty.
            cells.emplace_back();
        } else if (c == '\n') {
            // The break skips the loop's own step, so the line break is passed here. Otherwise the
            // next call would stop at the same place and Add's loop would not end.
            ++at;
            break;
        } else if (c != '\r') {
            // A carriage return outside quotes is dropped, so files with CRLF line ends read the
            // same as those with LF.
            cells.back() += c;
        }
    }
    return cells;
}

/// A column Runs.<replica slot>.<field>[.<index>] of the table.
struct RunColumn {
    // The place within the row, not the replica's number: rows use the same slots again for other
    // replicas.
    size_t slot = 0;
    std::string field;
    size_t index = 0;  ///< of Shares
};

// A column index of digits only. Six digits at most keep it to 999999, so stoul cannot overflow
// and a strange header cannot ask for a huge resize.
std::optional<size_t> ReadIndex(const std::string& text) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoul(text);
}

// Runs.3.Escaped gives slot 3 and field Escaped, Runs.3.Shares.1 gives slot 3, field Shares and
// index 1. A fourth part after another field, or an index that is not a number, makes it no run
// column, and Add then passes over it.
std::optional<RunColumn> ParseRunColumn(const std::string& name) {
    const std::vector<std::string> parts = cli::SplitText(name, '.');
    if (parts.size() < 3 || parts[0] != "Runs") return std::nullopt;
    const std::optional<size_t> slot = ReadIndex(parts[1]);
    if (!slot) return std::nullopt;
    RunColumn column{*slot, parts[2], 0};
    if (parts.size() == 4 && parts[2] == "Shares") {
        const std::optional<size_t> index = ReadIndex(parts[3]);
        if (!index) return std::nullopt;
        column.index = *index;
    } else if (parts.size() != 3) {
        return std::nullopt;
    }
    return column;
}

/// The composition's bound columns OutComposition.<j>.Lower / .Upper.
std::optional<std::pair<size_t, bool>> ParseBoundColumn(const std::string& name) {
    const std::vector<std::string> parts = cli::SplitText(name, '.');
    if (parts.size() != 3 || parts[0] != "OutComposition" ||
        (parts[2] != "Lower" && parts[2] != "Upper"))
        return std::nullopt;
    const std::optional<size_t> index = ReadIndex(parts[1]);
    if (!index) return std::nullopt;
    // The flag is true for Upper and false for Lower.
    return std::pair{*index, parts[2] == "Upper"};
}

// `where` names the source and the row, and for run columns the column too, so the message leads
// to the cell.
Extended ReadNumber(const std::string& cell, const std::string& where) {
    Extended value;
    if (!numtext::TryReadReal(cell, value))
        throw UsageError(where + ": " + cli::NotANumberText(cell));
    return value;
}

}  // namespace

void ReplicaTables::Add(const std::string& text, const std::string& source) {
    size_t at = 0;
    const std::vector<std::string> header = ReadCsvRecord(text, at);
    // The header is parsed once, and entry k belongs to cell k of every row after it.
    std::vector<std::optional<RunColumn>> runColumns;
    for (const std::string& name : header)
        runColumns.push_back(ParseRunColumn(name));

    // The header is row 1. Records are counted, blank ones included, so a quoted cell that holds a
    // line break makes this number smaller than the line in a text editor.
    for (int row = 2; at < text.size(); ++row) {
        const std::vector<std::string> cells = ReadCsvRecord(text, at);
        if (cells.size() == 1 && cells[0].empty()) continue;
        const std::string where = source + ", строка " + std::to_string(row);
        std::map<size_t, shelter::ReplicaResult> slots;
        std::map<size_t, bool> replicaGiven;
        shelter::TFractionArray rowFractions;
        // Stops at the shorter of the two: missing cells leave their fields as they were, and
        // cells beyond the header are not read.
        for (size_t k = 0; k < cells.size() && k < header.size(); ++k) {
            if (cells[k].empty()) continue;  // a column of another row's longer block
            if (const auto bound = ParseBoundColumn(header[k])) {
                // The bound columns may come in any order, so the list grows to the highest index
                // seen.
                if (rowFractions.size() <= bound->first) rowFractions.resize(bound->first + 1);
                Extended& b = bound->second ? rowFractions[bound->first].Upper
                                            : rowFractions[bound->first].Lower;
                b = ReadNumber(cells[k], where);
                continue;
            }
            if (!runColumns[k]) continue;
            const RunColumn& c = *runColumns[k];
            // The first cell that is not empty creates the slot, which must then have its Replica
            // column filled as well.
            shelter::ReplicaResult& r = slots[c.slot];
            const Extended value = ReadNumber(cells[k], where + ", " + header[k]);
            // For whole numbers only: 12.5 differs from its conversion 12 and is refused. The
            // range is tested first, so that the conversion to int64_t stays within its limits.
            const auto count = [&] {
                if (value < 0 || value > 1e15 || value != static_cast<int64_t>(value))
                    throw UsageError(where + ", " + header[k] + ": " +
                                     cli::NotAnIntegerText(cells[k]));
                return static_cast<int64_t>(value);
            };
            if (c.field == "Replica") {
                r.Replica = static_cast<uint64_t>(count());
                replicaGiven[c.slot] = true;
            } else if (c.field == "OutConcentration") {
                r.OutConcentration = value;
            } else if (c.field == "InConcentration") {
                r.InConcentration = value;
            } else if (c.field == "Released") {
                r.Released = count();
            } else if (c.field == "DrawnOff") {
                r.DrawnOff = count();
            } else if (c.field == "Escaped") {
                r.Escaped = count();
            } else if (c.field == "InFlight") {
                r.InFlight = count();
            } else if (c.field == "Shares") {
                // Shares.2 met first makes three entries, and the cells of Shares.0 and Shares.1
                // then fill theirs.
                if (r.Shares.size() <= c.index) r.Shares.resize(c.index + 1);
                r.Shares[c.index] = value;
            }
        }
        if (!rowFractions.empty()) {
            // The sizes are compared first, because std::equal would read past the end of a
            // shorter fractions_.
            const bool same = rowFractions.size() == fractions_.size() &&
                              std::equal(rowFractions.begin(), rowFractions.end(),
                                         fractions_.begin(), [](const auto& a, const auto& b) {
                                             return a.Lower == b.Lower && a.Upper == b.Upper;
                                         });
            // The first row with bounds sets the composition for all tables. Rows without bounds
            // skip the comparison altogether.
            if (fractions_.empty())
                fractions_ = rowFractions;
            else if (!same)
                throw UsageError(where + ": другой состав пыли, чем в строках до нее");
        }
        for (auto& [slot, result] : slots) {
            if (!replicaGiven[slot])
                throw UsageError(where + ": у повтора Runs." + std::to_string(slot) +
                                 " нет номера (Runs." + std::to_string(slot) + ".Replica)");
            // emplace keeps the entry already there and reports false, which is how a replica
            // number met before shows.
            if (!byReplica_.emplace(result.Replica, result).second)
                throw UsageError(where + ": повтор " + std::to_string(result.Replica) +
                                 " встречается дважды");
        }
    }
}

std::vector<shelter::ReplicaResult> ReplicaTables::Results() const {
    if (byReplica_.empty())
        throw UsageError("в таблицах нет повторов (столбцов Runs.<k>.OutConcentration …)");
    std::vector<shelter::ReplicaResult> results;
    for (const auto& [replica, result] : byReplica_)
        results.push_back(result);
    // Comparing with the first is enough for all to agree, and there is a first one because an
    // empty map was refused above.
    for (const shelter::ReplicaResult& r : results)
        if (r.Shares.size() != results.front().Shares.size())
            throw UsageError("у повторов в таблицах разное число фракций");
    return results;
}
