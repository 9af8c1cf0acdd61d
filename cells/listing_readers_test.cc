#include <gtest/gtest.h>

#include <sstream>

#include "cells/conograph_listing.h"
#include "cells/dicvol_listing.h"
#include "cells/mcmaille_listing.h"

namespace indexprep {
namespace {

// Each cell read as one line: program, system, centring, the six parameters, the figure and
// the listing's line.
std::string cells_of(const ListingRead& read) {
  static constexpr const char* kSystems[] = {"cubic",      "hexagonal",    "rhombohedral",
                                             "tetragonal", "orthorhombic", "monoclinic",
                                             "triclinic"};
  static constexpr const char* kCentrings[] = {"P", "A", "B", "C", "I", "F", "R"};
  std::ostringstream out;
  for (const CandidateCell& c : read.cells) {
    out << c.program << ' ' << kSystems[static_cast<int>(c.system)]
        << kCentrings[static_cast<int>(c.centring)] << ' ' << c.cell.a << ' ' << c.cell.b << ' '
        << c.cell.c << ' ' << c.cell.alpha << ' ' << c.cell.beta << ' ' << c.cell.gamma << ' '
        << c.figure_name << '=' << c.figure.value_or(-1) << " @" << c.line_number << '|';
  }
  return out.str() + read.problem;
}

// Excerpts of listings the clients suite's runs wrote, trimmed to the lines the readers use
// and their neighbours.
TEST(ListingReaders, DicvolBlocksUnderTheirSystems) {
  const std::string listing =
      "                                    INPUT DATA\n"
      "            EXPERIMENTAL                                   EXPERIMENTAL\n"
      "              2-THETA                                          ERROR\n"
      "               16.816                                         0.030\n"
      "               18.119                                         0.030\n"
      "                     ******************************************\n"
      "                    H E X A G O N A L    S Y S T E M \n"
      "\n"
      "      DIRECT PARAMETERS :    A=  4.75877  C= 12.99302    VOLUME=   254.82\n"
      "      STANDARD DEVIATIONS :      0.00010      0.00040\n"
      "  =====>  CELL VOLUME =   254.8 A**3     M(20)= 174.0  F(20)= 300.1(0.0030, 22)\n"
      "                    M O N O C L I N I C    S Y S T E M \n"
      "\n"
      " DIRECT PARAMETERS : A= 9.1070 B= 7.1202 C= 8.7093 BETA=127.111 VOLUME= 450.36\n"
      " STANDARD DEVIATIONS :  0.0024    0.0017    0.0021        0.023\n"
      "  =====>  CELL VOLUME =   450.4 A**3     M(25)=   5.6  F(25)=   4.1(0.0149,411)\n"
      "                    T R I C L I N I C    S Y S T E M \n"
      " DIRECT PARAMETERS AND THEIR STANDARD DEVIATIONS :\n"
      " A= 5.5106 B= 5.1163 C= 7.0376  ALP=106.086 BET=106.274 GAM= 90.187 VOL= 182.30\n"
      "    0.0017    0.0015    0.0030        0.028       0.035       0.032\n"
      "  =====>  CELL VOLUME =   182.3 A**3     M(25)=  23.8  F(25)=  39.5(0.0144, 44)\n"
      "                      C U B I C    S Y S T E M \n"
      "      DIRECT PARAMETERS :    A= 10.25364    VOLUME=  1078.04\n";
  EXPECT_EQ(cells_of(read_dicvol_listing(listing)),
            "DICVOL91 hexagonalP 4.75877 4.75877 12.993 90 90 120 M(20)=174 @9|"
            "DICVOL91 monoclinicP 9.107 7.1202 8.7093 90 127.111 90 M(25)=5.6 @14|"
            "DICVOL91 triclinicP 5.5106 5.1163 7.0376 106.086 106.274 90.187 M(25)=23.8 @19|"
            "DICVOL91 cubicP 10.2536 10.2536 10.2536 90 90 90 =-1 @23|");
  const std::vector<double> given = {16.816, 18.119};
  EXPECT_EQ(read_dicvol_listing(listing).lines, given);
  EXPECT_EQ(cells_of(read_dicvol_listing(" DIRECT PARAMETERS : A= 9.1\n")),
            "line 1: cell parameters under no system");
}

TEST(ListingReaders, McMailleTableSortedByF20) {
  const std::string listing =
      "     FINAL LIST OF CELL PROPOSALS, sorted by McM20 :\n"
      "19  738.90   1190.456  1.00     10.5983  10.5983  10.5983  90.000  90.000  90.000    P\n"
      "     FINAL LIST OF CELL PROPOSALS, sorted by F(20) :\n"
      " ====================================================  ===========================\n"
      "\n"
      "IN  F(20)     Volume   V/V1      a        b        c       alpha   beta    gamma   "
      "Bravais lattice\n"
      "\n"
      "19   96.78   1190.456  1.00     10.5983  10.5983  10.5983  90.000  90.000  90.000    I  "
      "Cubic *****\n"
      "25  103.88    684.618  1.00      6.2424  12.4744   9.1896  90.000 106.921  90.000    P\n"
      "\n"
      "     FINAL LIST OF CELL PROPOSALS, sorted by M(20) :\n";
  EXPECT_EQ(cells_of(read_mcmaille_listing(listing)),
            "McMaille cubicI 10.5983 10.5983 10.5983 90 90 90 F(20)=96.78 @8|"
            "McMaille monoclinicP 6.2424 12.4744 9.1896 90 106.921 90 F(20)=103.88 @9|");
  EXPECT_EQ(cells_of(read_mcmaille_listing("Error reading the wavelength\n")),
            "no FINAL LIST OF CELL PROPOSALS, sorted by F(20)");
  EXPECT_EQ(read_mcmaille_listing(listing).wavelength, std::nullopt);
  const ListingRead stated = read_mcmaille_listing(
      " al2o3.pks                                           0.000  20\n\n"
      " Wavelength :   1.23795 Zeropoint :   0.0000\n\n" +
      listing);
  EXPECT_EQ(stated.wavelength, std::optional(1.23795));
  EXPECT_EQ(stated.cells.size(), 2u);
}

// LF, CR LF, or a CR alone: the same cells on the same lines of each listing.
TEST(ListingReaders, EveryLineEndReadsAlike) {
  const std::string mcmaille =
      " Wavelength :   1.23795 Zeropoint :   0.0000\n"
      "     2-THETA     d(A)    Iobs       W\n"
      "      25.581   3.4793    33.000     0.300\n"
      "\n"
      "     FINAL LIST OF CELL PROPOSALS, sorted by F(20) :\n"
      "\n"
      "18   68.09    764.420  1.00      8.2424   8.2424  12.9924  90.000  90.000 120.000    P  "
      "Hexag **** \n"
      "\n";
  const std::string conograph =
      "<ZCodeParameters>\n <ConographOutput>\n"
      "  <LatticeCandidate number=\"1002\">\n"
      "   <CrystalSystem>     Rhombohedral </CrystalSystem>\n"
      "   <OptimizedLatticeParameters>    4.7505e+00    4.7505e+00    1.2974e+01    9.0000e+01"
      "    9.0000e+01    1.2000e+02 </OptimizedLatticeParameters>\n"
      "   <FigureOfMeritWolff name=\"M20\">    2.5088e+01 </FigureOfMeritWolff>\n"
      "  </LatticeCandidate>\n </ConographOutput>\n</ZCodeParameters>\n";
  const auto ended = [](std::string text, const std::string& end) {
    for (std::size_t at = text.find('\n'); at != std::string::npos;
         at = text.find('\n', at + end.size())) {
      text.replace(at, 1, end);
    }
    return text;
  };
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    const ListingRead read = read_mcmaille_listing(ended(mcmaille, end));
    EXPECT_EQ(cells_of(read),
              "McMaille hexagonalP 8.2424 8.2424 12.9924 90 90 120 F(20)=68.09 @7|");
    EXPECT_EQ(read.wavelength, std::optional(1.23795));
    EXPECT_EQ(read.lines, std::vector<double>{25.581});
    EXPECT_EQ(cells_of(read_conograph_listing(ended(conograph, end))),
              "Conograph rhombohedralR 4.7505 4.7505 12.974 90 90 120 M20=25.088 @3|");
  }
}

TEST(ListingReaders, ConographCandidatesNotTheSelectedOnesAgain) {
  const std::string candidate_tail =
      "   <VolumeOfUnitCell>    1.1905e+03 </VolumeOfUnitCell>\n"
      "   <FigureOfMeritWolff name=\"M20\">    4.8990e+01 </FigureOfMeritWolff>\n"
      "   <EquivalentLatticeCandidates>\n    <LatticeCandidate>\n    </LatticeCandidate>\n"
      "   </EquivalentLatticeCandidates>\n";
  const std::string listing =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ZCodeParameters>\n <ConographOutput>\n"
      "  <SelectedLatticeCandidate number=\"1301\">\n"
      "   <CrystalSystem>         Cubic(I) </CrystalSystem>\n"
      "  </SelectedLatticeCandidate>\n"
      "  <LatticeCandidate number=\"1301\">\n"
      "   <CrystalSystem>         Cubic(I) </CrystalSystem>\n"
      "   <OptimizedLatticeParameters>    1.0598e+01    1.0598e+01    1.0598e+01    9.0000e+01"
      "    9.0000e+01    9.0000e+01 </OptimizedLatticeParameters>\n" +
      candidate_tail +
      "  </LatticeCandidate>\n"
      "  <LatticeCandidate number=\"1002\">\n"
      "   <CrystalSystem>     Rhombohedral </CrystalSystem>\n"
      "   <OptimizedLatticeParameters>    4.7505e+00    4.7505e+00    1.2974e+01    9.0000e+01"
      "    9.0000e+01    1.2000e+02 </OptimizedLatticeParameters>\n"
      "   <FigureOfMeritWolff name=\"M20\">    2.5088e+01 </FigureOfMeritWolff>\n"
      "  </LatticeCandidate>\n </ConographOutput>\n</ZCodeParameters>\n";
  EXPECT_EQ(cells_of(read_conograph_listing(listing)),
            "Conograph cubicI 10.598 10.598 10.598 90 90 90 M20=48.99 @7|"
            "Conograph rhombohedralR 4.7505 4.7505 12.974 90 90 120 M20=25.088 @17|");
  EXPECT_EQ(cells_of(read_conograph_listing("<ZCodeParameters>\n  <LatticeCandidate number=\"1\">\n"
                                            "   <CrystalSystem> Cubic(P) </CrystalSystem>\n"
                                            "  </LatticeCandidate>\n")),
            "line 2: a LatticeCandidate without its system or its six parameters");
}

}  // namespace
}  // namespace indexprep
