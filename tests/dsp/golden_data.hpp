#pragma once
// Reader of the reference files in tests/dsp/golden (written by make_golden.py there).
// A file is a list of cases; a case holds texts, scalars and arrays by name:
//   case NAME / text NAME VALUE / scalar NAME VALUE / array NAME ROWS COLS + ROWS lines.

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace golden {

struct Case {
    std::string name;
    std::map<std::string, std::string> texts;
    std::map<std::string, double> scalars;
    std::map<std::string, Eigen::MatrixXd> arrays;

    const Eigen::MatrixXd& array(const std::string& key) const { return arrays.at(key); }
    double scalar(const std::string& key) const { return scalars.at(key); }
    const std::string& text(const std::string& key) const { return texts.at(key); }
};

inline std::string path(const std::string& file) {
    return std::string(ORVANE_TEST_DATA) + "/dsp/golden/" + file;
}

inline std::vector<Case> read(const std::string& file) {
    std::ifstream in(path(file));
    if (!in) throw std::runtime_error("cannot open " + path(file));
    std::vector<Case> cases;
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
        } else if (word == "case") {
            cases.emplace_back();
            in >> cases.back().name;
        } else if (word == "text") {
            std::string key, value;
            in >> key >> value;
            cases.back().texts[key] = value;
        } else if (word == "scalar") {
            std::string key;
            double value = 0;
            in >> key >> value;
            cases.back().scalars[key] = value;
        } else if (word == "array") {
            std::string key;
            Eigen::Index rows = 0, cols = 0;
            in >> key >> rows >> cols;
            Eigen::MatrixXd a(rows, cols);
            for (Eigen::Index r = 0; r < rows; ++r)
                for (Eigen::Index c = 0; c < cols; ++c) in >> a(r, c);
            cases.back().arrays[key] = a;
        } else {
            throw std::runtime_error("unexpected word " + word + " in " + file);
        }
        if (!in) throw std::runtime_error("malformed " + file);
    }
    return cases;
}

// Largest elementwise error of `actual` against `expected`, relative to each expected value
// but never to less than `floor_fraction` of the largest expected magnitude (lines near zero
// carry the rounding of the whole transform, not of their own size).
inline double relative_error(const Eigen::MatrixXd& actual, const Eigen::MatrixXd& expected,
                             double floor_fraction = 1e-3) {
    if (actual.rows() != expected.rows() || actual.cols() != expected.cols()) return INFINITY;
    const double floor = floor_fraction * expected.cwiseAbs().maxCoeff();
    double worst = 0;
    for (Eigen::Index i = 0; i < expected.size(); ++i) {
        const double scale = std::max(std::abs(expected(i)), floor);
        const double error = std::abs(actual(i) - expected(i));
        if (error > 0) worst = std::max(worst, scale > 0 ? error / scale : INFINITY);
    }
    return worst;
}

}  // namespace golden
