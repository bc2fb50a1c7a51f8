/*
 * Reads tables of (x, y) points from text files and evaluates them by linear interpolation between
 * neighbouring points, continuing the first and last segments outside the table. Read loads the
 * whole file and passes it to ReadText, which appends the points, records whether x ever decreases
 * and recomputes the two end lines. Value uses that flag to choose between bisection and a linear
 * scan. TInterpolBuff caches each table under its path in one process-wide map, and Interpolate
 * turns any exception into 0.
 */
#include "testdata/Interpolation.h"

#include "base/NumberText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace kvx::testdata {

TInterpolVect::TInterpolVect(std::string name) : m_name(std::move(name)) {}

bool TInterpolVect::Read() {
    // Only a regular file is read: a directory or a pipe is no table.
    std::error_code error;
    // With an error_code, a missing or unreachable path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(m_name, error))
        return false;
    std::ifstream file(m_name, std::ios::binary);
    if (!file)
        return false;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return false;
    ReadText(text);
    return true;
}

void TInterpolVect::ReadText(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        // Lines end with CR LF, LF or CR.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // A CR followed by an LF ends a single line. An empty line yields no point, because it has
        // no tab.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;

        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::optional<double> x = base::toNumber(line.substr(0, tab));
        const std::optional<double> y = base::toNumber(line.substr(tab + 1));
        if (!x || !y)
            continue;
        // Equal x values keep the table sorted. Once an x falls below its predecessor, the flag
        // stays false for all text read later.
        if (!m_points.empty() && *x < m_points.back().first)
            m_sorted = false;
        m_points.emplace_back(*x, *y);
    }
    updateEndLines();
}

TInterpolVect::Line TInterpolVect::lineThrough(const std::pair<double, double>& a,
                                               const std::pair<double, double>& b) {
    Line line;
    line.slope = (b.second - a.second) / (b.first - a.first);
    // Example: points (0, 1) and (2, 5) give slope 2 and intercept 1.
    line.intercept = a.second - a.first * line.slope;
    return line;
}

void TInterpolVect::updateEndLines() {
    const std::size_t n = m_points.size();
    if (n < 2)
        return;
    m_before = lineThrough(m_points[0], m_points[1]);
    m_beyond = lineThrough(m_points[n - 2], m_points[n - 1]);
}

double TInterpolVect::Value(double x) const {
    const std::size_t n = m_points.size();
    if (n < 2)
        return 0;
    // The first point whose x is greater than the argument.
    std::size_t i;
    if (m_sorted) {
        i = static_cast<std::size_t>(
            std::upper_bound(m_points.begin(), m_points.end(), x,
                             [](double value, const std::pair<double, double>& point) { return value < point.first; }) -
            m_points.begin());
    } else {
        i = 0;
        // Example: with x values 1, 3, 5, the argument 3 gives i = 2 (segment 3 to 5), 0 gives i =
        // 0 (the line before) and 7 gives i = n (the line beyond). Both searches send NaN to the
        // line beyond.
        while (i < n && !(m_points[i].first > x))
            ++i;
    }
    Line line;
    if (i == 0)
        line = m_before;
    else if (i == n)
        line = m_beyond;
    else
        line = lineThrough(m_points[i - 1], m_points[i]);
    return line.slope * x + line.intercept;
}

const TInterpolVect* TInterpolBuff::Find(const std::string& name) {
    const auto found = m_tables.find(name);
    if (found != m_tables.end())
        return &found->second;
    TInterpolVect table(name);
    if (!table.Read())
        return nullptr;
    // Elements of an unordered_map never move, so the returned address stays valid until Clear.
    return &m_tables.emplace(name, std::move(table)).first->second;
}

void TInterpolBuff::Clear() { m_tables.clear(); }

TInterpolBuff& TInterpolBuff::Instance() {
    static TInterpolBuff tables;
    return tables;
}

double Interpolate(const std::string& name, double x) {
    try {
        const TInterpolVect* table = TInterpolBuff::Instance().Find(name);
        return table ? table->Value(x) : 0.0;
    } catch (...) {
        return 0.0;
    }
}

} // namespace kvx::testdata
