Tag Code,Release Date,Release Site,Species,Run,Rear,Length
3D9.1BF3C1D2E4,05/01/12 08:30:00,REL1,1,1,H,142
3D9.1BF3C1D2E5,,REL2,,,,
