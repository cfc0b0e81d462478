# The drum sample set. The catalogue of recordings (paths, resource names,
# layers) is shared by the render tool, the tests and the benchmarks; the
# tool (tools/render_samples) renders every recording from the General MIDI
# sound font and the build embeds its output into the engine's read-only data.
# Nothing generated is kept in the source tree.
set(KADENZO_SOUND_FONT /usr/share/sounds/sf2/FluidR3_GM.sf2
    CACHE FILEPATH "General MIDI sound font the drum sample set is rendered from")

add_library(kadenzo_sample_catalogue STATIC ${CMAKE_CURRENT_LIST_DIR}/sample_catalogue.cpp)
target_include_directories(kadenzo_sample_catalogue PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kadenzo_sample_catalogue PRIVATE kadenzo_warnings)

function(kadenzo_embed_samples target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/sample_set)
    file(MAKE_DIRECTORY ${dir})
    set(blob ${dir}/kadenzo_samples.bin)
    set(table ${dir}/kadenzo_sample_table.cpp)
    set(assembly ${dir}/kadenzo_samples.S)
    add_custom_command(
        OUTPUT ${blob} ${table} ${assembly}
        COMMAND kadenzo_render_samples --font ${KADENZO_SOUND_FONT} --out ${dir}
        DEPENDS kadenzo_render_samples ${KADENZO_SOUND_FONT}
        COMMENT "Rendering the drum sample set"
        VERBATIM)
    set_source_files_properties(${assembly} PROPERTIES OBJECT_DEPENDS ${blob})
    target_sources(${target} PRIVATE ${table} ${assembly})
endfunction()
