# Generated audio of the sample data: the tracker's wave table, songs from their text
# descriptions, drum samples, and the streamed sample piece as Ogg Vorbis and FLAC.
find_program(OGGENC_PROGRAM oggenc REQUIRED)
find_program(FLAC_PROGRAM flac REQUIRED)

set(audio_org_dir ${TAZZO_RUN_DATA_DIR}/org)
set(audio_music_dir ${TAZZO_RUN_DATA_DIR}/music)
set(audio_work_dir ${CMAKE_CURRENT_BINARY_DIR}/audio)
file(MAKE_DIRECTORY ${audio_org_dir}/drum ${audio_music_dir} ${audio_work_dir})

add_custom_command(OUTPUT ${audio_org_dir}/Wave.dat
  COMMAND audiogen wavetable ${audio_org_dir}/Wave.dat
  DEPENDS audiogen VERBATIM)
list(APPEND TAZZO_DATA_OUTPUTS ${audio_org_dir}/Wave.dat)

file(GLOB audio_songs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/org/*.song.txt)
foreach(song IN LISTS audio_songs)
  get_filename_component(song_file ${song} NAME)
  string(REGEX REPLACE "\\.song\\.txt$" "" song_name ${song_file})
  add_custom_command(OUTPUT ${audio_org_dir}/${song_name}.org
    COMMAND audiogen song ${song} ${audio_org_dir}/${song_name}.org
    DEPENDS audiogen ${song} VERBATIM)
  list(APPEND TAZZO_DATA_OUTPUTS ${audio_org_dir}/${song_name}.org)
endforeach()

foreach(drum IN ITEMS "Bass01:bass" "Snare01:snare" "HiHat01:hihat" "Tom01:tom")
  string(REPLACE ":" ";" drum_pair ${drum})
  list(GET drum_pair 0 drum_name)
  list(GET drum_pair 1 drum_kind)
  add_custom_command(OUTPUT ${audio_org_dir}/drum/${drum_name}.wav
    COMMAND audiogen drum ${drum_kind} ${audio_org_dir}/drum/${drum_name}.wav
    DEPENDS audiogen VERBATIM)
  list(APPEND TAZZO_DATA_OUTPUTS ${audio_org_dir}/drum/${drum_name}.wav)
endforeach()

# "Daybreak" plays its intro once, then "Daybreak_loop" for ever.
foreach(part IN ITEMS "Daybreak:intro" "Daybreak_loop:loop")
  string(REPLACE ":" ";" part_pair ${part})
  list(GET part_pair 0 part_name)
  list(GET part_pair 1 part_kind)
  set(part_pcm ${audio_work_dir}/${part_name}.wav)
  add_custom_command(OUTPUT ${part_pcm}
    COMMAND audiogen piece ${part_kind} ${part_pcm}
    DEPENDS audiogen VERBATIM)
  add_custom_command(OUTPUT ${audio_music_dir}/${part_name}.ogg
    COMMAND ${OGGENC_PROGRAM} -Q -q 3 -o ${audio_music_dir}/${part_name}.ogg ${part_pcm}
    DEPENDS ${part_pcm} VERBATIM)
  add_custom_command(OUTPUT ${audio_music_dir}/${part_name}.flac
    COMMAND ${FLAC_PROGRAM} -s -f -o ${audio_music_dir}/${part_name}.flac ${part_pcm}
    DEPENDS ${part_pcm} VERBATIM)
  list(APPEND TAZZO_DATA_OUTPUTS ${audio_music_dir}/${part_name}.ogg
       ${audio_music_dir}/${part_name}.flac)
endforeach()
