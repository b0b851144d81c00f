# The short animations of the set-up assistants and hints (":/animation/<NAME>", 320 x 200,
# looping GIF): each description here (title, then one step a line) becomes its animation at
# build time, and a qrc generated beside them puts them into the program's resources.
set(_an_dir ${CMAKE_CURRENT_SOURCE_DIR}/animationen)
set(_an_out ${CMAKE_CURRENT_BINARY_DIR}/animationen)
file(MAKE_DIRECTORY ${_an_out})

add_executable(tellumar_animationgenerator ${_an_dir}/animationgenerator.cpp)
target_link_libraries(tellumar_animationgenerator PRIVATE Qt5::Gui)
set_target_properties(tellumar_animationgenerator PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)

set(_an_files)
set(_an_entries "")
foreach(_name AUFRUF_BANKING AUFRUF_BOX TUTORIAL_DUE AUFRUF_FINANZIMPORTE)
  add_custom_command(OUTPUT ${_an_out}/${_name}.gif
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:tellumar_animationgenerator> ${_an_dir}/${_name}.txt ${_an_out}/${_name}.gif
    DEPENDS tellumar_animationgenerator ${_an_dir}/${_name}.txt
    COMMENT "Animation ${_name} erzeugen")
  list(APPEND _an_files ${_an_out}/${_name}.gif)
  string(APPEND _an_entries "    <file alias=\"animation/${_name}\">${_name}.gif</file>\n")
endforeach()
file(WRITE ${_an_out}/animationen.qrc.tmp "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n${_an_entries}</qresource>\n</RCC>\n")
configure_file(${_an_out}/animationen.qrc.tmp ${_an_out}/animationen.qrc COPYONLY)
add_custom_command(OUTPUT ${_an_out}/qrc_animationen.cpp
  COMMAND Qt5::rcc --name animationen -o ${_an_out}/qrc_animationen.cpp ${_an_out}/animationen.qrc
  DEPENDS ${_an_files} ${_an_out}/animationen.qrc
  WORKING_DIRECTORY ${_an_out})
set_source_files_properties(${_an_out}/qrc_animationen.cpp PROPERTIES GENERATED ON SKIP_AUTOMOC ON SKIP_AUTORCC ON SKIP_AUTOUIC ON)
target_sources(tellumar_resources PRIVATE ${_an_out}/qrc_animationen.cpp)
