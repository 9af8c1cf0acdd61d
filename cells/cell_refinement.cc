#include "cells/cell_refinement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/dense_solve.h"
#include "cells/crystal_systems.h"

namespace indexprep {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// The degrees 2θ a 1 mm displacement moves a line at θ = 0 on a 250 mm goniometer, as the
// converter's own correction has it.
constexpr double kDisplacementAt250 = 0.45836627;

using Matrix3 = ReciprocalMetric;

// The reciprocal metric as a sum of the system's parameters times fixed matrices.
std::vector<Matrix3> metric_basis(CrystalSystem system) {
  const auto& basis = facts_of(system).metric_basis;
  return {basis.begin(), basis.end()};
}

// The parameters of `metric` in the basis: each basis matrix has one entry of its own.
std::vector<double> parameters_of(const Matrix3& metric, const std::vector<Matrix3>& basis) {
  std::vector<double> values;
  for (const Matrix3& b : basis) {
    for (std::size_t i = 0; i < 3; ++i) {
      bool found = false;
      for (std::size_t j = 0; j < 3 && !found; ++j) {
        if (b[i][j] == 1) {
          values.push_back(metric[i][j]);
          found = true;
        }
      }
      if (found) {
        break;
      }
    }
  }
  return values;
}

Matrix3 metric_of(const std::vector<double>& p, const std::vector<Matrix3>& basis) {
  Matrix3 m{};
  for (std::size_t n = 0; n < basis.size(); ++n) {
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        m[i][j] += p[n] * basis[n][i][j];
      }
    }
  }
  return m;
}

// The direct cell of a reciprocal metric, and its volume, as seven numbers.
std::optional<std::array<double, 7>> cell_numbers(const Matrix3& reciprocal) {
  const GruberVector g = {reciprocal[0][0],     reciprocal[1][1],     reciprocal[2][2],
                          2 * reciprocal[1][2], 2 * reciprocal[0][2], 2 * reciprocal[0][1]};
  const std::optional<UnitCell> star = cell_of(g);
  if (!star) {
    return std::nullopt;
  }
  const Matrix3 direct = reciprocal_metric(*star);  // the inverse of G* is G
  const std::optional<UnitCell> cell =
      cell_of({direct[0][0], direct[1][1], direct[2][2], 2 * direct[1][2], 2 * direct[0][2],
               2 * direct[0][1]});
  const std::optional<double> volume = cell ? cell_volume(*cell) : std::nullopt;
  if (!volume) {
    return std::nullopt;
  }
  return std::array<double, 7>{cell->a,    cell->b,     cell->c, cell->alpha,
                               cell->beta, cell->gamma, *volume};
}

// The offset moves a line by this times it, in degrees 2θ.
double offset_shape(const OffsetModel& model, double two_theta) {
  return model.radius ? std::cos(two_theta * kDegree / 2) * kDisplacementAt250 * 250 / *model.radius
                      : 1.0;
}

// The observed angles corrected by `offset`.
ObservedLines corrected_by(const ObservedLines& lines, double offset, const OffsetModel& model) {
  ObservedLines corrected = lines;
  for (double& two_theta : corrected.two_theta) {
    two_theta -= offset * offset_shape(model, two_theta);
  }
  return corrected;
}

constexpr double kWindows[] = {0.2, 0.1, 0.045};

// The reflections are found once, a little beyond the widest reach of the rounds (the first
// window, and a metric that may still move by a few per cent): each round takes their Q anew.
std::vector<Reflection> reflections_in_reach(const ObservedLines& lines,
                                             const CandidateCell& candidate,
                                             const Matrix3& metric) {
  if (lines.two_theta.empty()) {
    return {};
  }
  const double reach = std::min(
      lines.two_theta.back() + line_window(lines, lines.two_theta.size() - 1, kWindows[0]) + 0.01,
      179.9);
  return allowed_reflections(candidate, metric, 1.05 * q_of_two_theta(reach, lines.wavelength));
}

using Assignment = std::vector<std::optional<std::array<int, 3>>>;

Assignment assignment_of(const std::vector<IndexedLine>& indexed) {
  Assignment assigned;
  assigned.reserve(indexed.size());
  for (const IndexedLine& line : indexed) {
    assigned.push_back(line.reflection ? std::optional(line.reflection->hkl) : std::nullopt);
  }
  return assigned;
}

struct FitRow {
  std::vector<double> terms;
  double q;
  double slope;
};

// The weighed normal equations of one round over the lines indexed, and each line's row.
struct NormalEquations {
  std::vector<std::vector<double>> normal;
  std::vector<double> right;
  std::vector<FitRow> rows;
};

NormalEquations normal_equations(const ObservedLines& lines,
                                 const std::vector<IndexedLine>& indexed,
                                 const std::vector<Matrix3>& basis, double offset,
                                 const OffsetModel& model) {
  const std::size_t count = basis.size() + 1;  // and the offset
  NormalEquations equations{std::vector<std::vector<double>>(count, std::vector<double>(count, 0)),
                            std::vector<double>(count, 0),
                            {}};
  for (std::size_t at = 0; at < indexed.size(); ++at) {
    if (!indexed[at].reflection) {
      continue;
    }
    // Gauss-Newton on the offset: Q at the angle corrected so far, and the change of the
    // offset from there, so that the fit is exact however large the offset.
    const double shape = offset_shape(model, lines.two_theta[at]);
    const double two_theta = lines.two_theta[at] - offset * shape;
    const double theta = two_theta * kDegree / 2;
    const double slope = 4 * std::sin(theta) * std::cos(theta) /
                         (lines.wavelength * lines.wavelength) * kDegree;  // dQ/d2θ
    std::vector<double> row;
    row.reserve(count);
    for (const Matrix3& b : basis) {
      row.push_back(q_of(b, indexed[at].reflection->hkl));
    }
    row.push_back(slope * shape);
    const double weight = 1 / (slope * slope);  // residuals in degrees 2θ
    const double q = q_of_two_theta(two_theta, lines.wavelength);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = 0; j < count; ++j) {
        equations.normal[i][j] += weight * row[i] * row[j];
      }
      equations.right[i] += weight * row[i] * q;
    }
    equations.rows.push_back({row, q, slope});
  }
  return equations;
}

// The residuals' variance, in degrees² of 2θ, for the uncertainties.
double residual_variance(const std::vector<FitRow>& rows, const std::vector<double>& solution) {
  double sum = 0;
  for (const FitRow& row : rows) {
    double model_q = 0;
    for (std::size_t j = 0; j < solution.size(); ++j) {
      model_q += solution[j] * row.terms[j];
    }
    const double residual = (row.q - model_q) / row.slope;
    sum += residual * residual;
  }
  return sum / static_cast<double>(rows.size() - solution.size());
}

// Each of the cell's seven numbers' variance from the parameters' covariance, through central
// differences.
std::array<double, 7> numbers_variance(const std::vector<double>& p,
                                       const std::vector<Matrix3>& basis, double variance,
                                       const std::vector<std::vector<double>>& covariance) {
  std::array<double, 7> spread{};
  for (std::size_t i = 0; i < basis.size(); ++i) {
    for (std::size_t j = 0; j < basis.size(); ++j) {
      std::array<double, 7> di{};
      std::array<double, 7> dj{};
      for (const auto& [index, out] : {std::pair{i, &di}, std::pair{j, &dj}}) {
        const double h = std::abs(p[index]) * 1e-6 + 1e-12;
        std::vector<double> up = p;
        std::vector<double> down = p;
        up[index] += h;
        down[index] -= h;
        const auto high = cell_numbers(metric_of(up, basis));
        const auto low = cell_numbers(metric_of(down, basis));
        for (std::size_t k = 0; k < 7 && high && low; ++k) {
          (*out)[k] = ((*high)[k] - (*low)[k]) / (2 * h);
        }
      }
      for (std::size_t k = 0; k < 7; ++k) {
        spread[k] += di[k] * variance * covariance[i][j] * dj[k];
      }
    }
  }
  return spread;
}

// The lines indexed by the refined cell at the refined offset, each on the observed scale.
void index_refined(const ObservedLines& lines, const CandidateCell& candidate,
                   const OffsetModel& model, RefinedCell& refined) {
  CandidateCell final_cell = candidate;
  final_cell.cell = refined.cell;
  const ObservedLines corrected = corrected_by(lines, refined.offset, model);
  refined.lines = index_lines(corrected, final_cell, reciprocal_metric(refined.cell));
  refined.corrected_two_theta = corrected.two_theta;
  // Back on the observed scale: the calculated angle with the offset added again.
  for (std::size_t at = 0; at < refined.lines.size(); ++at) {
    refined.lines[at].two_theta_obs = lines.two_theta[at];
    refined.lines[at].two_theta_calc += refined.offset * offset_shape(model, lines.two_theta[at]);
  }
}

}  // namespace

std::optional<RefinedCell> refine_cell(const ObservedLines& lines, const CandidateCell& candidate,
                                       const OffsetModel& model, std::string& why) {
  const std::vector<Matrix3> basis = metric_basis(candidate.system);
  std::vector<double> p = parameters_of(reciprocal_metric(candidate.cell), basis);
  const std::size_t count = basis.size() + 1;  // and the offset
  double offset = 0;
  std::vector<std::vector<double>> covariance;
  double variance = 0;
  // After the wider rounds, the last window until the offset settles (each round takes the
  // offset's change from the line's slope at the angle so far: a few rounds more).
  // The last window's rounds go on until the indices given the lines no longer change and the
  // offset has settled: the cell then depends on the lines alone, not on how near the start
  // was. An assignment that keeps moving between two states ends at the bound.
  constexpr std::size_t kMostRounds = 24;
  double change = 1;
  Assignment assigned;
  const std::vector<Reflection> reflections =
      reflections_in_reach(lines, candidate, metric_of(p, basis));
  for (std::size_t round = 0; round < kMostRounds; ++round) {
    const double window = kWindows[std::min(round, std::size(kWindows) - 1)];
    // Index with the observed angles corrected by the offset so far. The first rounds, before
    // the offset is known, look wider: a program that fitted a zero shift of its own gives a
    // cell some 0.1° off the lines as read.
    const std::vector<IndexedLine> indexed = index_lines_among(
        corrected_by(lines, offset, model), reflections, metric_of(p, basis), 0, window);
    Assignment now = assignment_of(indexed);
    if (round >= std::size(kWindows) && now == assigned && std::abs(change) < 1e-10) {
      break;
    }
    assigned = std::move(now);
    NormalEquations equations = normal_equations(lines, indexed, basis, offset, model);
    const std::size_t used = equations.rows.size();
    if (used <= count) {
      why = std::to_string(used) + " lines indexed for " + std::to_string(count) + " parameters";
      return std::nullopt;
    }
    std::vector<double> solution = equations.right;
    if (!solve_dense(std::move(equations.normal), solution, covariance)) {
      why = "the equations of the fit are singular";
      return std::nullopt;
    }
    p.assign(solution.begin(), solution.end() - 1);
    change = solution.back();
    offset += change;
    variance = residual_variance(equations.rows, solution);
  }
  const std::optional<std::array<double, 7>> numbers = cell_numbers(metric_of(p, basis));
  if (!numbers) {
    why = "the refined parameters close no cell";
    return std::nullopt;
  }
  RefinedCell refined;
  refined.cell = {(*numbers)[0], (*numbers)[1], (*numbers)[2],
                  (*numbers)[3], (*numbers)[4], (*numbers)[5]};
  refined.volume = (*numbers)[6];
  refined.offset = offset;
  refined.offset_esd = std::sqrt(variance * covariance.back().back());
  refined.residual_sigma = std::sqrt(variance);
  const std::array<double, 7> spread = numbers_variance(p, basis, variance, covariance);
  for (std::size_t k = 0; k < 6; ++k) {
    refined.esd[k] = std::sqrt(std::max(0.0, spread[k]));
  }
  refined.volume_esd = std::sqrt(std::max(0.0, spread[6]));
  index_refined(lines, candidate, model, refined);
  return refined;
}

}  // namespace indexprep
