// How well a cell explains the observed lines: each line given its nearest reflection, and
// de Wolff's M(N) and Smith and Snyder's F(N) on the convention DICVOL91 prints.
#pragma once

#include <optional>
#include <vector>

#include "base/anode_lines.h"
#include "cells/reflections.h"

namespace indexprep {

/// The observed lines, 2θ in degrees in increasing order, and the wavelength in Å.
struct ObservedLines {
  std::vector<double> two_theta;
  double wavelength = kCopper.named_alpha1;
  /// Each line's width (FWHM) in degrees 2θ where the peaks gave one, 0 where not; empty where
  /// none did.
  std::vector<double> fwhm = {};
};

/// The 2θ uncertainty of line `at`, as its width gives it (FWHM / 2.355, a Gaussian's σ): 0
/// where its width is not known.
double position_uncertainty(const ObservedLines& lines, std::size_t at);

/// The window a line is indexed within: `window` degrees 2θ, or its uncertainty where that is
/// wider.
double line_window(const ObservedLines& lines, std::size_t at, double window);

/// Q = (2 sin θ / λ)² of a 2θ; and the 2θ of a Q, NaN where none exists.
double q_of_two_theta(double two_theta, double wavelength);
double two_theta_of_q(double q, double wavelength);

/// A line and the reflection that explains it, if any lies within the window.
struct IndexedLine {
  double two_theta_obs = 0;
  std::optional<Reflection> reflection;
  double two_theta_calc = 0;
};

/// Each line (its 2θ less `zero`) given the reflection within its `line_window` of it with the
/// smallest |ΔQ|.
std::vector<IndexedLine> index_lines(const ObservedLines& lines, const CandidateCell& candidate,
                                     const ReciprocalMetric& metric, double zero = 0,
                                     double window = 0.045);

/// `index_lines` over a set of reflections found once, each one's Q taken anew from `metric`:
/// the rounds of a refinement, whose metric moves little, walk the indices once.
std::vector<IndexedLine> index_lines_among(const ObservedLines& lines,
                                           const std::vector<Reflection>& reflections,
                                           const ReciprocalMetric& metric, double zero,
                                           double window);

struct Merits {
  int lines = 0;        ///< N: 20 (or the bound asked), or all where fewer
  int possible = 0;     ///< N_poss
  int unexplained = 0;  ///< of the first N, lines no reflection explains
  double mean_dq = 0;
  double mean_d2theta = 0;
  double m = 0;  ///< de Wolff's M(N)
  double f = 0;  ///< Smith and Snyder's F(N)
};

/// M(N) and F(N) as DICVOL91 computes them: Q_N the N-th line's observed Q; N_poss the
/// allowed reflections of the lattice, one per set of equivalents, with Q ≤ Q_N + ε_N,
/// ε_N = 0.03° · (π/180) · Q_N / tan θ_N; each line matched within 0.045° to the reflection
/// of smallest |ΔQ|; M = Q_N / (2 N_poss ⟨|ΔQ|⟩), F = N / (N_poss ⟨|Δ2θ|⟩), the means over
/// the lines explained. Nothing for fewer than one line or none explained.
/// `most_lines` sets N's bound: 20, or all the lines for DICVOL91's own M(N) of its listing;
/// `tolerance` the 0.03° (ε_N's, and the window's less 0.015°), another where DICVOL91 was
/// given another.
std::optional<Merits> figures_of_merit(const ObservedLines& lines, const CandidateCell& candidate,
                                       const ReciprocalMetric& metric, int most_lines = 20,
                                       double tolerance = 0.03);

}  // namespace indexprep
