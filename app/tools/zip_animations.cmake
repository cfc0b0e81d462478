# Zips each JSON animation of the working folder alone into
# OUT_DIR/<name>.zip, the entry named <name>.json. Run with cmake -P.
file(GLOB animations RELATIVE ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/*.json)
foreach(json ${animations})
    get_filename_component(name ${json} NAME_WE)
    file(ARCHIVE_CREATE OUTPUT ${OUT_DIR}/${name}.zip PATHS ${json} FORMAT zip)
endforeach()
