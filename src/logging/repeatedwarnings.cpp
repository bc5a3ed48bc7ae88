/*
 * Follows each kind of warning in a map entry that holds the time of its last written line and the
 * repeats counted since. shouldWrite adds entries and raises counts, while due turns the counts
 * into summaries and drops quiet entries. Until finish clears everything, only due frees places,
 * so it has to be called regularly or new kinds end up in the shared count.
 */
#include "logging/repeatedwarnings.h"

#include <tuple>

bool RepeatedWarnings::Warning::operator<(const Warning &other) const
{
    return std::tie(source, message, origin) < std::tie(other.source, other.message, other.origin);
}

bool RepeatedWarnings::shouldWrite(const Warning &warning, std::int64_t nowMs)
{
    const auto known = m_kinds.find(warning);
    if (known != m_kinds.end()) {
        // The time stays untouched, so a steady stream still comes due: a line at 0 with repeats
        // at 300 and 900 gives a summary of 2 at 1000.
        ++known->second.repeats;
        return false;
    }
    if (m_kinds.size() >= kindLimit) {
        ++m_others.repeats;
        return false;
    }
    m_kinds.emplace(warning, Kind{nowMs, 0});
    return true;
}

std::vector<RepeatedWarnings::Summary> RepeatedWarnings::due(std::int64_t nowMs)
{
    std::vector<Summary> summaries;
    for (auto kind = m_kinds.begin(); kind != m_kinds.end();) {
        if (nowMs - kind->second.lastLineMs < summaryIntervalMs) {
            ++kind;
        } else if (kind->second.repeats == 0) {
            // erase returns the next entry; advancing the erased iterator would be invalid.
            kind = m_kinds.erase(kind); // quiet since its last line
        } else {
            summaries.push_back({kind->first, kind->second.repeats});
            // The summary counts as the kind's last line, so the kind is followed for at least
            // another interval.
            kind->second = Kind{nowMs, 0};
            ++kind;
        }
    }
    if (m_others.repeats > 0 && nowMs - m_others.lastLineMs >= summaryIntervalMs) {
        summaries.push_back({Warning{}, m_others.repeats, true});
        m_others = Kind{nowMs, 0};
    }
    return summaries;
}

std::vector<RepeatedWarnings::Summary> RepeatedWarnings::finish()
{
    std::vector<Summary> summaries;
    for (const auto &kind : m_kinds) {
        if (kind.second.repeats > 0)
            summaries.push_back({kind.first, kind.second.repeats});
    }
    if (m_others.repeats > 0)
        summaries.push_back({Warning{}, m_others.repeats, true});
    m_kinds.clear();
    m_others = Kind{};
    return summaries;
}

std::string repeatedText(std::uint64_t repeats)
{
    std::string digits = std::to_string(repeats);
    // Works from the right, so earlier insertions don't shift later ones: "1234567" becomes "1234
    // 567", then "1 234 567".
    for (std::size_t separator = digits.size(); separator > 3; separator -= 3)
        digits.insert(separator - 3, " ");
    return "(repeated " + digits + (repeats == 1 ? " time)" : " times)");
}
