Tag Code,Release Date,Release Site,Species,Run,Rear,Length
3D9.1BF0000001,2012-04-20 10:00:00,REL1,1,1,H,120
