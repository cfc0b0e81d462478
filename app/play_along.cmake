# Sources of kadenzo_app_core: the play-along engine's records and state (the
# session model with its song stream, tempo map, sections and bars; the
# courses state the session needs) and the asset image loader. QtCore plus
# QImage, no widgets: tested headless.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Concurrent Test)

target_sources(kadenzo_app_core PRIVATE
    models/classes/drum_notes.cpp
    models/classes/midi.cpp
    models/classes/note_highway_summary.cpp
    models/classes/note_hit.cpp
    models/enums/play_along/play_along_enums.cpp
    models/state/course_model.cpp
    models/state/duration_model.cpp
    models/state/playback_model.cpp
    models/state/play_along_model.cpp
    models/state/play_along_model_bubbles.cpp
    models/state/play_along_model_grades.cpp
    models/state/play_along_model_judging.cpp
    models/state/play_along_model_sections.cpp
    models/state/play_along_model_tempo.cpp
    services/localization/text_lookup.cpp
    utils/images/image_loader.cpp
)
target_link_libraries(kadenzo_app_core PUBLIC Qt6::Gui PRIVATE Qt6::Concurrent)
add_library(kadenzo_app_play_along ALIAS kadenzo_app_core)
