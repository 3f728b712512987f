#pragma once
// All eigenvalues and eigenvectors of a real symmetric matrix in double precision, by cyclic
// Jacobi rotations, with the quality figures that say how far the answer can be trusted. Every
// outcome is a value carrying the same quality record; nothing raises.

#include <optional>
#include <vector>

namespace Float_spectral {

using vector = std::vector<double>;
using matrix = std::vector<vector>;

struct tolerances {
  double symmetry = 1e-12;
  double convergence = 1e-14;
  double residual = 1e-10;
  double orthogonality = 1e-10;
  double trace = 1e-10;
  double stationaryEigenvalue = 1e-10;
  double spectralRange = 1e-10;
  double periodicEigenvalue = 1e-09;
  double endpointCanonicalization = 1e-12;
  bool operator==(const tolerances&) const = default;
};

inline constexpr tolerances default_tolerances{};
inline constexpr int default_max_sweeps = 100;

struct quality_record {
  bool converged = false;
  int sweeps = 0;
  int rotations = 0;
  int maxSweeps = default_max_sweeps;
  double matrixScale = 0.0;
  double symmetryError = 0.0;
  std::optional<double> maximumEigenpairResidual;
  std::optional<double> orthogonalityError;
  std::optional<double> traceError;
  tolerances tol;
  bool operator==(const quality_record&) const = default;
};

enum class failure_reason { Asymmetric, Not_converged, Validation_failed };

struct decomposition {
  bool ok = false;
  std::optional<failure_reason> reason;  // present exactly when not ok
  vector eigenvalues;                     // descending
  std::vector<vector> eigenvectors;       // eigenvectors[k] belongs to eigenvalues[k]
  quality_record quality;
};

decomposition decompose(const matrix& a, std::optional<int> sweep_limit = std::nullopt,
                        std::optional<tolerances> tol = std::nullopt);

quality_record quality(const matrix& m, const vector& eigenvalues, const std::vector<vector>& eigenvectors,
                       double scale, double symmetry_error, int sweeps, int rotations, bool converged,
                       const tolerances& tol, int sweep_limit);

double maximum(double a, double b);
double product(double a, double b);
double matrix_infinity_norm(const matrix& m);
double normalized_symmetry_error(const matrix& m, double scale);
matrix identity_matrix(int n);
double maximum_off_diagonal(const matrix& m);
double normalized_residual(const matrix& m, double lambda, const vector& v, double scale);
double orthogonality_error(const std::vector<vector>& vectors);
double normalized_trace_error(const matrix& m, const vector& eigenvalues, double scale);

}  // namespace Float_spectral
