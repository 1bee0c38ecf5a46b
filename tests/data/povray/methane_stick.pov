/* 
   POV-Ray Scene Description File writen by 
   Quarvex 
*/ 
#include "colors.inc" 
#include "textures.inc" 
#include "metals.inc" 
#declare Plastic       = finish { phong 0.4 phong_size 40  } 

#declare  Texture_Cb   = texture { 
                    pigment { color Cyan } 
                    finish { Plastic }  } 

#declare  Texture_C   = texture { 
                    pigment { color Cyan transmit 0.5 } 
                    finish { Plastic }  } 

#declare  Radius_C   = 1.94; 

#declare  Texture_Hb   = texture { 
                    pigment { color Gray60  } 
                    finish { Plastic }  } 

#declare  Texture_H   = texture { 
                    pigment { color Gray60  transmit 0.5 } 
                    finish { Plastic }  } 

#declare  Radius_H   = 1.5; 


#declare  Bond_Radius   = 0.08;
#declare  Radius_Scale   = 0.2;
#declare  Bond_Truncate    =  0 ;
#declare  View_Distance   = 30;

global_settings  { assumed_gamma 2.2  ambient_light rgb < 1, 1, 1 > } 
camera { 
         location < 0.0, 0.0, View_Distance > 
         angle  20.0 
         up       <  0.00, 1.0, 0.0 > 
         right    < -1.33, 0.0, 0.0 > 
         look_at  <  0.00, 0.0, 0.0 > 
        } 
background { color Blue }
light_source { < 0.0, 0.0, 100.0 > 
      color red 1.0 green 1.0 blue 1.0 } 
light_source { < 100.0, 100.0,  0.0 > 
      color red 1.5 green 1.5 blue 1.5 } 

union { 

   object { 
           sphere { <0.0, 0.0, 0.0 >, Bond_Radius } 
           texture { Texture_C } 
           scale  < 1.0, 1.0, 1.0 > 
           translate < 0, 0, 0 > 
           } 

   object { 
           sphere { <0.0, 0.0, 0.0 >, Bond_Radius } 
           texture { Texture_H } 
           scale  < 1.0, 1.0, 1.0 > 
           translate < 0.63, 0.63, 0.63 > 
           } 

   object { 
           sphere { <0.0, 0.0, 0.0 >, Bond_Radius } 
           texture { Texture_H } 
           scale  < 1.0, 1.0, 1.0 > 
           translate < -0.63, -0.63, 0.63 > 
           } 

   object { 
           sphere { <0.0, 0.0, 0.0 >, Bond_Radius } 
           texture { Texture_H } 
           scale  < 1.0, 1.0, 1.0 > 
           translate < -0.63, 0.63, -0.63 > 
           } 

   object { 
           sphere { <0.0, 0.0, 0.0 >, Bond_Radius } 
           texture { Texture_H } 
           scale  < 1.0, 1.0, 1.0 > 
           translate < 0.63, -0.63, -0.63 > 
           } 

   cylinder { < 0, 0, 0 > 
              < 0.315, 0.315, 0.315 > Bond_Radius 
              texture { Texture_C }  } 

   cylinder { < 0.315, 0.315, 0.315 > 
              < 0.63, 0.63, 0.63 > Bond_Radius 
              texture { Texture_H }  } 

   cylinder { < 0, 0, 0 > 
              < -0.315, -0.315, 0.315 > Bond_Radius 
              texture { Texture_C }  } 

   cylinder { < -0.315, -0.315, 0.315 > 
              < -0.63, -0.63, 0.63 > Bond_Radius 
              texture { Texture_H }  } 

   cylinder { < 0, 0, 0 > 
              < -0.315, 0.315, -0.315 > Bond_Radius 
              texture { Texture_C }  } 

   cylinder { < -0.315, 0.315, -0.315 > 
              < -0.63, 0.63, -0.63 > Bond_Radius 
              texture { Texture_H }  } 

   cylinder { < 0, 0, 0 > 
              < 0.315, -0.315, -0.315 > Bond_Radius 
              texture { Texture_C }  } 

   cylinder { < 0.315, -0.315, -0.315 > 
              < 0.63, -0.63, -0.63 > Bond_Radius 
              texture { Texture_H }  } 

  rotate    <     0.0000,    0.0000,   0.0000 > 
  rotate    <     0.0000,    0.0000,   0.0000 > 
  rotate    <     0.0000,    0.0000,   0.0000 > 
  translate <     0.0000,    0.0000,   0.0000 > 
 }
