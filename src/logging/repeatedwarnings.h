#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Which warnings of one pipeline (or lines of web pages' consoles) are written, and when. The first warning of a kind is written in
// full at once; its repeats are only counted and written as one summary line a second at most,
// and a last one after they stop or when the pipeline goes. A kind that has been quiet for a
// second after its last line is forgotten, so its next warning is written in full again.
//
// A garbled stream can raise tens of thousands of identical warnings a second; this keeps them
// from filling the log and the bus. Every call takes the time now, in ms on one steady clock.
// Not thread-safe: its owner serialises the calls.
class RepeatedWarnings {
public:
    // A warning's kind: the element that raised it, its words, and the place in the element's
    // code it came from (the first line of its debug text).
    struct Warning {
        std::string source;
        std::string message;
        std::string origin;
        bool operator<(const Warning &other) const;
    };
    // A count of warnings that were not written. While kindLimit kinds are followed, the
    // warnings of further kinds are counted together, in a summary of otherKinds.
    struct Summary {
        Warning warning;
        std::uint64_t repeats = 0;
        bool otherKinds = false;
    };

    static constexpr std::int64_t summaryIntervalMs = 1000;
    static constexpr std::size_t kindLimit = 32;

    // A warning raised at nowMs: true when it is to be written in full, false when it is only
    // counted for a later summary.
    bool shouldWrite(const Warning &warning, std::int64_t nowMs);
    // The summaries due at nowMs: every kind with repeats whose last line is a second old or more.
    std::vector<Summary> due(std::int64_t nowMs);
    // Every repeat not summarised yet, as the pipeline stops; forgets every kind.
    std::vector<Summary> finish();

private:
    struct Kind {
        std::int64_t lastLineMs = 0;
        std::uint64_t repeats = 0;
    };

    std::map<Warning, Kind> m_kinds;
    Kind m_others;
};

// "(repeated 15 321 times)": the summary's words for a count, its thousands set apart by spaces.
std::string repeatedText(std::uint64_t repeats);
