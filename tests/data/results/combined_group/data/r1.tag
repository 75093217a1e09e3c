Tag Code,Release Date,Release Site,Species,Run,Rear Type,Length
