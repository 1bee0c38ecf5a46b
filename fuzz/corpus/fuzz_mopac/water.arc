

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Sat Dec 12 23:34:02 2026

           Empirical Formula: H2 O  =     3 atoms

 PM7 AUX LARGE VECTORS
 water test



     GEOMETRY OPTIMISED USING EIGENVECTOR FOLLOWING (EF).     
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =        -57.79967 KCAL/MOL =    -241.83380 KJ/MOL
          GRADIENT NORM           =          0.62968          =       0.36354 PER ATOM
          DIPOLE                  =          2.12883 DEBYE   POINT GROUP:  C2v 
          NO. OF FILLED LEVELS    =          4
          IONIZATION POTENTIAL    =         12.117672 EV
          HOMO LUMO ENERGIES (EV) =        -12.118  4.052
          MOLECULAR WEIGHT        =         18.0152
          COSMO AREA              =         42.43 SQUARE ANGSTROMS
          COSMO VOLUME            =         25.17 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H     3    H     2     1.51887
            H     2    O     1     0.57886
            H     2    H     3     0.00000
          SCF CALCULATIONS        =          4
          WALL-CLOCK TIME         =      0.031 SECONDS
          COMPUTATION TIME        =      0.012 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 AUX LARGE VECTORS
 water test

  O     0.00151965 +1   0.00179430 +1   0.00000000 +1
  H     0.95605110 +1  -0.00537769 +1   0.00000000 +1
  H    -0.24471973 +1   0.92474582 +1   0.00000000 +1

