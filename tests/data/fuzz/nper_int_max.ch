Dravo2
run
npop 1
nper 2147483647
ntag 0
captureHistories
