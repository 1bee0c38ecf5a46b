

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Fri Dec 18 01:35:07 2026

           Empirical Formula: C7 H7  =    14 atoms

 PM7 AUX VECTORS LARGE 1SCF DOUBLET UHF
 benzyl_full



     1SCF WAS SPECIFIED, SO BFGS WAS NOT USED                 
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =         63.83620 KCAL/MOL =     267.09065 KJ/MOL
          DIPOLE                  =          0.73487 DEBYE   POINT GROUP:  Cs  
          (SZ)                    =          0.500000
          (S**2)                  =          0.753283
          NO. OF ALPHA ELECTRONS  =         18
          NO. OF BETA  ELECTRONS  =         17
          IONIZATION POTENTIAL    =          9.539310 EV
          ALPHA SOMO LUMO (EV)    =         -9.550  0.157
          BETA  SOMO LUMO (EV)    =         -9.539  0.160
          MOLECULAR WEIGHT        =         91.1323
          COSMO AREA              =        137.12 SQUARE ANGSTROMS
          COSMO VOLUME            =        128.19 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H    12    H     8     5.85536
            H    13    H    10     4.51229
            H    12    H     9     1.79197
          SCF CALCULATIONS        =          1
          WALL-CLOCK TIME         =      0.850 SECONDS
          COMPUTATION TIME        =      1.548 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 AUX VECTORS LARGE 1SCF DOUBLET UHF
 benzyl_full

  C     2.37903500 +1   0.30816300 +1  -0.07092300 +1
  C     0.89420700 +1   0.15674900 +1  -0.03264200 +1
  C     0.07485400 +1   1.28292300 +1  -0.18830000 +1
  C    -1.31702500 +1   1.14739700 +1  -0.15334700 +1
  C    -1.89370700 +1  -0.11222900 +1   0.03700700 +1
  C    -1.07921700 +1  -1.23814800 +1   0.19268200 +1
  C     0.31284900 +1  -1.10582000 +1   0.15819400 +1
  H     2.80299700 +1  -0.28563000 +1  -0.90782600 +1
  H     2.82257100 +1  -0.02263600 +1   0.89167000 +1
  H     0.51261300 +1   2.26254400 +1  -0.33622200 +1
  H    -1.94830700 +1   2.01830100 +1  -0.27374500 +1
  H    -2.97075300 +1  -0.21571600 +1   0.06385300 +1
  H    -1.52636600 +1  -2.21274500 +1   0.33997600 +1
  H     0.93624700 +1  -1.98315300 +1   0.27962300 +1

