#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvx::testdata {

// One interpolation table read from a text file: its path (the table's name),
// the points (x, y) in file order and the straight lines used before the first
// and beyond the last point. Units are those of the file's values.
class TInterpolVect {
public:
    struct Line {
        double slope = 0.0;
        double intercept = 0.0;
    };

    explicit TInterpolVect(std::string name);

    // Reads the table from its file: each line is x, a tab and y, both in the
    // system's decimal separator; lines that do not convert are skipped.
    // Returns false when the file cannot be opened.
    bool Read();
    // Adds the points of a table text (the file's contents).
    void ReadText(const std::string& text);

    const std::string& Name() const { return m_name; }
    const std::vector<std::pair<double, double>>& Points() const { return m_points; }

    // The value at x on the line through the segment that contains x (the
    // first or the last segment outside the points); 0 with fewer than two points.
    double Value(double x) const;

private:
    static Line lineThrough(const std::pair<double, double>& a, const std::pair<double, double>& b);
    void updateEndLines();

    std::string m_name;
    std::vector<std::pair<double, double>> m_points;
    bool m_sorted = true;  // x never decreases: the segment can be found by bisection
    Line m_before;
    Line m_beyond;
};

// The process-wide set of interpolation tables: a table, once read, stays.
class TInterpolBuff {
public:
    // The table of that path, read on first use; nullptr when the file does
    // not exist or cannot be read (nothing is kept then, so a later call
    // retries the file).
    const TInterpolVect* Find(const std::string& name);
    void Clear();

    static TInterpolBuff& Instance();

private:
    std::unordered_map<std::string, TInterpolVect> m_tables;
};

// The interpolated value of table file `name` at x. Never throws: a missing
// or unreadable table gives 0.
double Interpolate(const std::string& name, double x);

} // namespace kvx::testdata
