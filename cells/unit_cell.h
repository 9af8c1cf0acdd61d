// A unit cell by its edges and angles, its metric, and the primitive cell of a centred one.
#pragma once

#include <array>
#include <optional>

namespace indexprep {

/// Edges in Å, angles in degrees.
struct UnitCell {
  double a = 0, b = 0, c = 0;
  double alpha = 90, beta = 90, gamma = 90;

  bool operator==(const UnitCell&) const = default;
};

/// The metric of a cell as the six Gruber numbers: a·a, b·b, c·c, 2 b·c, 2 a·c, 2 a·b.
using GruberVector = std::array<double, 6>;

GruberVector gruber_vector(const UnitCell& cell);

/// The metric as the symmetric matrix G of the scalar products of a, b and c.
using MetricMatrix = std::array<std::array<double, 3>, 3>;
MetricMatrix metric_matrix(const GruberVector& metric);

/// The cell of a metric; nothing where the metric closes no cell (an edge of 0, angles that do
/// not meet).
std::optional<UnitCell> cell_of(const GruberVector& metric);

/// The volume in Å³; nothing for edges or angles that close no cell, or a volume too large
/// for a double.
std::optional<double> cell_volume(const UnitCell& cell);

/// Lattice centrings as the programs name them; R is rhombohedral in hexagonal axes (obverse).
enum class Centring { P, A, B, C, I, F, R };

/// The points of the lattice per conventional cell: 1, 2, 3 or 4.
int lattice_points(Centring centring);

/// The primitive cell of the lattice that `cell` is the conventional cell of, with `centring`.
GruberVector primitive_metric(const UnitCell& cell, Centring centring);

/// A lattice vector by its coefficients n in a cell's vectors: n·(a, b, c).
using LatticeVector = std::array<int, 3>;
using LatticeVectors = std::array<LatticeVector, 3>;

/// The scalar product of two lattice vectors of the cell whose metric is `metric`.
double lattice_dot(const GruberVector& metric, const LatticeVector& u, const LatticeVector& v);

/// The metric of the cell whose edges are the lattice vectors `edges`.
GruberVector metric_of_edges(const GruberVector& metric, const LatticeVectors& edges);

/// The determinant of three lattice vectors' coefficients: the lattice points in the cell they
/// span, negative for a left-handed one, 0 for no cell.
int lattice_determinant(const LatticeVectors& edges);

}  // namespace indexprep
