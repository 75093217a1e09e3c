#
# Format: DRAVO1
#
# Fields key
#
#  1: Pit Code
#  2: Release Site
#  3: Lower Granite Dam (J)
#

Data
spring_run

npop 1
nper 1

population_names
spring_run

ntag
2


full_hist

idlen 14

data
3D9.1BF1234567 1 1
3D9.1BF1234568 1 0
enddata
