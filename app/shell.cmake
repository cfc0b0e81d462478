# The app shell. kadenzo_app_shell_core: start-up steps, shell models and
# services on QtCore/QtNetwork (tested headless). kadenzo_app_shell: the
# scaled canvas, navigators, the page frame with its top bar, theme, tab
# shell and start-up on QtWidgets.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Gui Widgets Test)

set(KADENZO_WEBSITE_URL "https://www.kadenzo.com" CACHE STRING "Base address of the maker's website")
set(KADENZO_ACCOUNT_URL "https://account.kadenzo.com" CACHE STRING "Base address of the account website")

add_library(kadenzo_app_shell_core STATIC
    models/provider/provider_helper.cpp
    models/state/language_model.cpp
    models/state/onboarding_model.cpp
    models/state/tab_bar_model.cpp
    services/app_hooks.cpp
    services/shell/connectivity_watch.cpp
    services/shell/deep_link.cpp
    services/shell/deep_link_receiver.cpp
    services/shell/device_timer.cpp
    services/startup/app_version.cpp
    services/startup/package_info.cpp
    services/startup/url_scheme_registration.cpp
    utils/app_locale.cpp
    utils/localization_utils.cpp
    utils/canvas_scale.cpp
    utils/media_query_extension.cpp
    services/shell/connectivity_watch.h
    services/shell/deep_link_receiver.h
    services/shell/device_timer.h
)
set_target_properties(kadenzo_app_shell_core PROPERTIES AUTOMOC ON)
target_include_directories(kadenzo_app_shell_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(kadenzo_app_shell_core PRIVATE
    KADENZO_WEBSITE_URL="${KADENZO_WEBSITE_URL}" KADENZO_ACCOUNT_URL="${KADENZO_ACCOUNT_URL}")
target_link_libraries(kadenzo_app_shell_core
    PUBLIC kadenzo_app_core kadenzo_app_bridge kadenzo_app_l10n Qt6::Core Qt6::Network
    PRIVATE kadenzo_warnings)

add_library(kadenzo_app_shell STATIC
    app_start.cpp
    kadenzo_app.cpp
    screens/main_layout.cpp
    screens/placeholder_screen.cpp
    screens/start_error_page.cpp
    screens/tab_bar/bottom_navigation_bar.cpp
    screens/tab_bar/profile_tab_image.cpp
    screens/tab_bar/tab_bar_item.cpp
    screens/tab_bar/tab_bar_widget.cpp
    utils/app_context.cpp
    utils/app_fonts.cpp
    utils/draggable_scroll_behavior.cpp
    utils/feedback_helper.cpp
    utils/localization_extension.cpp
    utils/model_scope.cpp
    utils/policy_url_launcher.cpp
    utils/theme.cpp
    utils/widget_resources.cpp
    widgets/focus_reporter.cpp
    widgets/inner_shadow.cpp
    widgets/lifecycle_observer.cpp
    widgets/navigation/dialog_route.cpp
    widgets/navigation/kadenzo_navigator.cpp
    widgets/navigation/navigator.cpp
    widgets/navigation/overlay_layer.cpp
    widgets/navigation/push_options.cpp
    widgets/page_scaffold.cpp
    widgets/pressable_text.cpp
    widgets/scaled_canvas.cpp
    widgets/styled_label.cpp
    widgets/top_bar_style.cpp
    app_start.h
    kadenzo_app.h
    screens/main_layout.h
    screens/placeholder_screen.h
    screens/start_error_page.h
    screens/tab_bar/bottom_navigation_bar.h
    screens/tab_bar/tab_bar_widget.h
    utils/model_scope.h
    widgets/focus_reporter.h
    widgets/inner_shadow.h
    widgets/lifecycle_observer.h
    widgets/navigation/dialog_route.h
    widgets/navigation/navigator.h
    widgets/navigation/overlay_layer.h
    widgets/page_scaffold.h
    widgets/pressable_text.h
    widgets/scaled_canvas.h
    widgets/styled_label.h
)
set_target_properties(kadenzo_app_shell PROPERTIES AUTOMOC ON)
target_link_libraries(kadenzo_app_shell
    PUBLIC kadenzo_app_shell_core kadenzo_app_widgets Qt6::Gui Qt6::Widgets glintel
    PRIVATE kadenzo_warnings)

# Assets beside the program: the tab images drawn from SVG at 1x, 2x and 3x,
# and the Work Sans fonts that tools/install-deps.sh fetched.
set(KADENZO_ASSETS_OUT ${CMAKE_BINARY_DIR}/bin/data/glintel_assets)
find_program(KADENZO_RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB_RECURSE KADENZO_SVG_ASSETS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.svg)
set(KADENZO_RENDERED_ASSETS)
foreach(svg ${KADENZO_SVG_ASSETS})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${svg})
    get_filename_component(folder ${relative} DIRECTORY)
    get_filename_component(name ${relative} NAME_WE)
    foreach(density 1 2 3)
        if(density EQUAL 1)
            set(png ${KADENZO_ASSETS_OUT}/${folder}/${name}.png)
        else()
            set(png ${KADENZO_ASSETS_OUT}/${folder}/${density}.0x/${name}.png)
        endif()
        get_filename_component(pngFolder ${png} DIRECTORY)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${pngFolder}
            COMMAND ${KADENZO_RSVG_CONVERT} --zoom=${density} --output=${png} ${svg}
            DEPENDS ${svg} VERBATIM)
        list(APPEND KADENZO_RENDERED_ASSETS ${png})
    endforeach()
endforeach()
set(KADENZO_WORK_SANS_DIR ${CMAKE_SOURCE_DIR}/.deps/work-sans)
file(GLOB KADENZO_WORK_SANS_FONTS ${KADENZO_WORK_SANS_DIR}/*/WorkSans_*.ttf)
foreach(font ${KADENZO_WORK_SANS_FONTS} ${KADENZO_WORK_SANS_DIR}/LICENSE_FONT)
    if(EXISTS ${font})
        get_filename_component(name ${font} NAME)
        add_custom_command(OUTPUT ${KADENZO_ASSETS_OUT}/fonts/${name}
            COMMAND ${CMAKE_COMMAND} -E copy ${font} ${KADENZO_ASSETS_OUT}/fonts/${name}
            DEPENDS ${font} VERBATIM)
        list(APPEND KADENZO_RENDERED_ASSETS ${KADENZO_ASSETS_OUT}/fonts/${name})
    endif()
endforeach()
add_custom_target(kadenzo_app_assets DEPENDS ${KADENZO_RENDERED_ASSETS})
