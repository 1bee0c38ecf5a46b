

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Fri Dec 18 01:35:05 2026

           Empirical Formula: C3 H5  =     8 atoms

 PM7 AUX VECTORS LARGE 1SCF DOUBLET UHF
 allyl_full



     1SCF WAS SPECIFIED, SO BFGS WAS NOT USED                 
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =         55.88765 KCAL/MOL =     233.83393 KJ/MOL
          DIPOLE                  =          0.99005 DEBYE   POINT GROUP:  Cs  
          (SZ)                    =          0.500000
          (S**2)                  =          0.752910
          NO. OF ALPHA ELECTRONS  =          9
          NO. OF BETA  ELECTRONS  =          8
          IONIZATION POTENTIAL    =         10.064652 EV
          ALPHA SOMO LUMO (EV)    =        -10.065  1.006
          BETA  SOMO LUMO (EV)    =        -10.233  0.441
          MOLECULAR WEIGHT        =         41.0725
          COSMO AREA              =         90.39 SQUARE ANGSTROMS
          COSMO VOLUME            =         72.65 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H     7    H     4     4.09158
            H     8    H     6     2.93416
            H     5    H     7     1.76369
          SCF CALCULATIONS        =          1
          WALL-CLOCK TIME         =      0.129 SECONDS
          COMPUTATION TIME        =      0.260 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 AUX VECTORS LARGE 1SCF DOUBLET UHF
 allyl_full

  C     1.15719000 +1  -0.51607400 +1   0.05105100 +1
  C    -0.03534800 +1   0.35007100 +1  -0.18440800 +1
  C    -1.23881100 +1  -0.01640800 +1   0.25650100 +1
  H     1.91149300 +1   0.04061900 +1   0.64488000 +1
  H     1.59842500 +1  -0.81635200 +1  -0.92191300 +1
  H     0.08197900 +1   1.28704200 +1  -0.72032900 +1
  H    -2.09909700 +1   0.62100300 +1   0.07976200 +1
  H    -1.37583100 +1  -0.94990000 +1   0.79445400 +1

