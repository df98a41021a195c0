# Runs the benchmark briefly with every mode, checks that its two files hold
# what they should and that the plotting script makes its plots from them.
# Nothing about speed.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${BENCH} --frames 5 --warmup 1 --trees 40 --csv ${OUT}/frames.csv
                        --json ${OUT}/summary.json
                RESULT_VARIABLE status OUTPUT_VARIABLE table ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "occlusion-bench failed (${status}): ${errors}")
endif()
set(modes queries frustum all async chc software)
foreach(mode ${modes})
  if(NOT table MATCHES "\n${mode} ")
    message(FATAL_ERROR "the table has no row for ${mode}:\n${table}")
  endif()
endforeach()

file(STRINGS ${OUT}/frames.csv rows)
list(LENGTH rows count)
if(NOT count EQUAL 31)
  message(FATAL_ERROR "frames.csv: expected a header and 30 rows, found ${count} lines")
endif()
# The software mode's rows have its four phases before the triangles and the
# levels' difference (empty without --lod), the others' four empty fields.
foreach(row IN LISTS rows)
  string(REGEX REPLACE "[^,]" "" commas "${row}")
  string(LENGTH "${commas}" width)
  math(EXPR width "${width} + 1")
  if(NOT width EQUAL 27)
    message(FATAL_ERROR "frames.csv: expected 27 fields, found ${width}: ${row}")
  endif()
  if(row MATCHES "^software," AND NOT row MATCHES ",[^,]+,[^,]+,[^,]+,[^,]+,[0-9]+,$"
     OR row MATCHES "^(queries|frustum|all|async|chc)," AND NOT row MATCHES ",,,,,[0-9]+,$")
    message(FATAL_ERROR "frames.csv: phases only for the software mode: ${row}")
  endif()
endforeach()

file(READ ${OUT}/summary.json json)
string(JSON trees GET "${json}" trees)
if(NOT trees EQUAL 40)
  message(FATAL_ERROR "summary.json: trees ${trees}, expected 40")
endif()
foreach(mode ${modes})
  foreach(time frame_ms loop_ms)
    string(JSON median ERROR_VARIABLE missing GET "${json}" modes ${mode} ${time} median)
    if(missing)
      message(FATAL_ERROR "summary.json: ${missing}")
    endif()
    if(NOT median GREATER 0)
      message(FATAL_ERROR "summary.json: ${mode} ${time} median is ${median}")
    endif()
  endforeach()
endforeach()
string(JSON allTrees GET "${json}" modes all trees max)
if(NOT allTrees EQUAL 40)
  message(FATAL_ERROR "summary.json: the all mode drew ${allTrees} trees, not every one of 40")
endif()
string(JSON allPopping GET "${json}" modes all popping_percent max)
if(NOT allPopping EQUAL 0)
  message(FATAL_ERROR "summary.json: the all frame differs from itself (${allPopping} %)")
endif()

# The program's pass keeps exactly the trees with a frontmost sample.
foreach(count needless_trees missing_trees)
  string(JSON worst GET "${json}" modes queries ${count} max)
  if(NOT worst EQUAL 0)
    message(FATAL_ERROR "summary.json: the queries mode had up to ${worst} ${count} in a frame")
  endif()
endforeach()

# The software strategy never hides a tree the reference keeps.
string(JSON worst GET "${json}" modes software missing_trees max)
if(NOT worst EQUAL 0)
  message(FATAL_ERROR "summary.json: the software mode missed up to ${worst} trees in a frame")
endif()

# The software step's phases, for it alone; at 40 trees some are drawn in
# every frame.
foreach(mode ${modes})
  string(JSON phases ERROR_VARIABLE none GET "${json}" modes ${mode} phases_ms)
  if(mode STREQUAL "software" AND none OR NOT mode STREQUAL "software" AND NOT none)
    message(FATAL_ERROR "summary.json: phases_ms only for the software mode, ${mode}: ${phases}")
  endif()
endforeach()
foreach(phase set_up drawing)
  string(JSON median GET "${json}" modes software phases_ms ${phase} median)
  if(NOT median GREATER 0)
    message(FATAL_ERROR "summary.json: the software mode's ${phase} median is ${median}")
  endif()
endforeach()
if(NOT table MATCHES "\nsoftware phases, median ms: box tests [0-9.]+, set-up [0-9.]+, drawing")
  message(FATAL_ERROR "the table has no line for the software mode's phases:\n${table}")
endif()

# The blocking pass issues one query per tree in every frame.
string(JSON queries GET "${json}" modes queries queries max)
if(NOT queries EQUAL 40)
  message(FATAL_ERROR "summary.json: the queries mode issued ${queries} queries, not one per tree")
endif()

# What was measured: the build, the forest and the machine, in the JSON and
# in the table's header.
foreach(field version commit build_type compiler)
  string(JSON value GET "${json}" program ${field})
  if(value STREQUAL "")
    message(FATAL_ERROR "summary.json: program.${field} is empty")
  endif()
endforeach()
string(JSON seed GET "${json}" seed)
string(JSON date GET "${json}" date)
string(JSON cpus GET "${json}" machine cpus)
string(JSON renderer GET "${json}" machine renderer)
string(JSON simd GET "${json}" machine simd_target)
if(NOT seed MATCHES "^[0-9]+$" OR NOT date MATCHES "^20[0-9][0-9]-[01][0-9]-[0-3][0-9]T.*Z$"
   OR NOT cpus GREATER 0 OR renderer STREQUAL "" OR NOT simd MATCHES "^[A-Z][A-Z0-9_]+$")
  message(FATAL_ERROR "summary.json: seed ${seed}, date ${date}, cpus ${cpus}, renderer ${renderer}, "
                      "SIMD target ${simd}")
endif()
if(NOT table MATCHES "; SIMD target ${simd};")
  message(FATAL_ERROR "the table's machine line does not name the SIMD target ${simd}:\n${table}")
endif()
string(JSON commit GET "${json}" program commit)
string(JSON version GET "${json}" program version)
if(NOT table MATCHES "^occlusion-culling ${version}, commit ${commit}, [^\n]+; seed ${seed}; ${date}\n")
  message(FATAL_ERROR "the table's header does not say what was measured:\n${table}")
endif()

# With only the CSV, the four plots are written beside it, named after it.
execute_process(COMMAND ${PLOT} ${OUT}/frames.csv --title "smoke run"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "plot_bench.py failed (${status}): ${errors}")
endif()
foreach(plot frame occlusion distribution culling)
  file(READ ${OUT}/frames-${plot}.png signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "frames-${plot}.png is not a PNG file")
  endif()
endforeach()
# A name given is the name written.
execute_process(COMMAND ${PLOT} ${OUT}/frames.csv --culling ${OUT}/given.png
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUT}/given.png)
  message(FATAL_ERROR "plot_bench.py --culling given.png failed (${status}): ${errors}")
endif()
