# fish completion of celltool: its commands, each command's options and their values, and the
# files its words name (.mxb, .dat for convert, .h for the names' header, .json for from-json,
# pictures and folders for bitmap).
set -l commands info check header names convert to-json from-json diff render sheet bitmap help
set -l no_command "not __fish_seen_subcommand_from $commands"

# Folders, and the files whose name ends in SUFFIX (any case), for the word being completed.
function __celltool_files -a suffix
    set -l token (commandline -ct)
    for path in $token*
        if test -d $path
            echo $path/
        else if string match -qi -- "*$suffix" $path
            echo $path
        end
    end
end

complete -c celltool -f
complete -c celltool -n $no_command -s h -l help -d 'Print the help and exit'
complete -c celltool -n $no_command -l version -d 'Print the version and exit'
complete -c celltool -n $no_command -a info -d 'Count the tables and tell which bitmaps are usable'
complete -c celltool -n $no_command -a check -d 'Report the problems of a data file'
complete -c celltool -n $no_command -a header -d 'Write the header of CELL_ names'
complete -c celltool -n $no_command -a names -d "Take the cell names from a header's CELL_ defines"
complete -c celltool -n $no_command -a convert -d 'Convert an older-layout data file'
complete -c celltool -n $no_command -a to-json -d 'Write the data file as JSON text'
complete -c celltool -n $no_command -a from-json -d 'Make the data file back from its JSON text'
complete -c celltool -n $no_command -a diff -d 'List the differences of two data files'
complete -c celltool -n $no_command -a render -d 'Draw the linked run a cell belongs to'
complete -c celltool -n $no_command -a sheet -d 'Draw every linked run onto sheet pages'
complete -c celltool -n $no_command -a bitmap -d 'Write the bitmap the editors read from a PNG or BMP'
complete -c celltool -n $no_command -a help -d "Print a command's help"

# help COMMAND
complete -c celltool -n '__fish_seen_subcommand_from help' -a "$commands[1..-2]"

# Every command's --help, and the files its words name.
set -l file_commands info check header names to-json render sheet diff
complete -c celltool -n "__fish_seen_subcommand_from $commands[1..-2]" -l help -d "Print the command's help and exit"
complete -c celltool -n "__fish_seen_subcommand_from $file_commands" -a '(__celltool_files .mxb)'
complete -c celltool -n '__fish_seen_subcommand_from names' -a '(__celltool_files .h)'
complete -c celltool -n '__fish_seen_subcommand_from convert' -a '(__celltool_files .dat)'
complete -c celltool -n '__fish_seen_subcommand_from from-json' -a '(__celltool_files .json)'

# -o and its file type.
complete -c celltool -n '__fish_seen_subcommand_from header' -s o -x -a '(__celltool_files .h)' -d 'The header file'
complete -c celltool -n '__fish_seen_subcommand_from names convert from-json' -s o -x -a '(__celltool_files .mxb)' -d 'The data file to write'
complete -c celltool -n '__fish_seen_subcommand_from to-json' -s o -x -a '(__celltool_files .json)' -d 'The JSON file'
complete -c celltool -n '__fish_seen_subcommand_from render sheet' -s o -x -a '(__celltool_files .png)' -d 'The picture'

complete -c celltool -n '__fish_seen_subcommand_from info check' -l json -d 'Print JSON'
complete -c celltool -n '__fish_seen_subcommand_from info check render sheet' -l images -x -a '(__fish_complete_directories)' -d 'The folder of the bitmaps'
complete -c celltool -n '__fish_seen_subcommand_from header names' -l utf8 -d 'Names in UTF-8'
complete -c celltool -n '__fish_seen_subcommand_from names' -l allow-empty -d 'Allow a header without names'

complete -c celltool -n '__fish_seen_subcommand_from render' -l preview -d "CellEditor's preview instead of the game view"
complete -c celltool -n '__fish_seen_subcommand_from render' -l zoom -x -a '25 50 75 100 200 400' -d "The preview's zoom"
complete -c celltool -n '__fish_seen_subcommand_from render' -l background -x -a 'white black purple cyan' -d "The preview's background"
complete -c celltool -n '__fish_seen_subcommand_from render' -l mode -x -a 'move rect center rotate scalex scaley' -d "The preview's mode"
complete -c celltool -n '__fish_seen_subcommand_from render' -l layer -x -a '1 2 3 4 5 6 7 8' -d "The preview's current layer"
complete -c celltool -n '__fish_seen_subcommand_from render' -l mirror-x -d 'Mirrored left to right'
complete -c celltool -n '__fish_seen_subcommand_from render' -l mirror-y -d 'Mirrored top to bottom'
complete -c celltool -n '__fish_seen_subcommand_from render' -l no-offset -d 'No oFFs chunk in the PNG'
complete -c celltool -n '__fish_seen_subcommand_from render sheet' -l allow-missing -d 'Exit 0 when a bitmap is missing'

complete -c celltool -n '__fish_seen_subcommand_from sheet' -l json -x -a '(__celltool_files .json)' -d "The sheet's description"
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l cells -x -d 'Only the runs with a cell in FIRST-LAST'
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l padding -x -d 'Pixels between frames'
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l border -x -d 'Pixels around each page'
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l extrude -x -d 'Edge pixels repeated outward'
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l max-size -x -a '64 128 256 512 1024 2048 4096 8192 16384 32768' -d 'The largest page edge'
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l power-of-two -d 'Page edges that are powers of two'
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l format -x -a 'hash aseprite multiatlas' -d "The JSON's form"
complete -c celltool -n '__fish_seen_subcommand_from sheet' -l animations -x -a 'names none' -d 'Where animations come from'

# bitmap: a picture, or with --set a folder, and -o the bitmap or the folder.
set -l bitmap_file '__fish_seen_subcommand_from bitmap; and not __fish_contains_opt set'
set -l bitmap_set '__fish_seen_subcommand_from bitmap; and __fish_contains_opt set'
complete -c celltool -n $bitmap_file -a '(__celltool_files .png; __celltool_files .bmp)'
complete -c celltool -n $bitmap_file -s o -x -a '(__celltool_files .bmp; __celltool_files .png)' -d 'The bitmap, or the palette PNG'
complete -c celltool -n $bitmap_set -s o -x -a '(__fish_complete_directories)' -d 'The folder of the bitmaps'
complete -c celltool -n '__fish_seen_subcommand_from bitmap' -l set -x -a '(__fish_complete_directories)' -d 'A folder of image1 .. image12'
complete -c celltool -n $bitmap_set -l keep-going -d 'Write the files that convert even if some do not'
complete -c celltool -n '__fish_seen_subcommand_from bitmap' -l transparent-index -x -d 'The palette index 0..255 that is transparent'
complete -c celltool -n '__fish_seen_subcommand_from bitmap' -l lift-black -d 'Pure black that is seen becomes (0, 0, 1)'
