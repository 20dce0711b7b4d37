# The release date TAVIK_RELEASE_DATE (YYYY-MM-DD) checked to be a day of
# the calendar: the start of that day in UTC, in seconds since 1970 as
# SOURCE_DATE_EPOCH counts (TAVIK_RELEASE_EPOCH), must read back as the date.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _ "${TAVIK_RELEASE_DATE}")
if(NOT CMAKE_MATCH_0)
  message(FATAL_ERROR "TAVIK_RELEASE_DATE is not YYYY-MM-DD: ${TAVIK_RELEASE_DATE}")
endif()
# Days since 1970-01-01 of a date in the Gregorian calendar, counted from
# a year that starts in March, so that the leap day comes last.
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "1${CMAKE_MATCH_2} - 100")
math(EXPR _day "1${CMAKE_MATCH_3} - 100")
if(_month LESS_EQUAL 2)
  math(EXPR _year "${_year} - 1")
  math(EXPR _month "${_month} + 9")
else()
  math(EXPR _month "${_month} - 3")
endif()
math(EXPR _days "${_year} * 365 + ${_year} / 4 - ${_year} / 100 + ${_year} / 400 + (153 * ${_month} + 2) / 5 + ${_day} - 1 - 719468")
math(EXPR TAVIK_RELEASE_EPOCH "${_days} * 86400")

# string(TIMESTAMP) tells the time of SOURCE_DATE_EPOCH where it is set.
set(_builder_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${TAVIK_RELEASE_EPOCH})
string(TIMESTAMP _check "%Y-%m-%d" UTC)
if(_builder_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${_builder_epoch}")
endif()
if(NOT _check STREQUAL TAVIK_RELEASE_DATE)
  message(FATAL_ERROR "${TAVIK_RELEASE_DATE} is no date of the calendar")
endif()
