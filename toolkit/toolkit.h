// The toolkit's interface for the application, all in one header: start-up and shut-down, the
// host callbacks, errors, the drawing database, opening and saving, display and the output hook
// table. These are the public headers that scripts/layers.txt lists (without the inspection
// group, which serves tmdump); platform/, app/ and tools/ may include each on its own, and the
// build fails on an include of any other header of toolkit/ from there
// (docs/architecture.md).
#pragma once

// start-up and host services
#include "toolkit/core/builtin_init_data.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/file_finder.h"
#include "toolkit/core/file_name_resolver.h"
#include "toolkit/core/glyph_request.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/true_type_lookup.h"
#include "toolkit/core/version.h"
#include "toolkit/toolkit_startup.h"

// errors
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"

// the drawing database
#include "toolkit/core/class_list.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/current_layout.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/core/point.h"
#include "toolkit/core/record_list.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/version_index.h"

// opening and saving
#include "toolkit/core/recording_stream.h"
#include "toolkit/core/temporary_outputs.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/read/file_preview.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/save_driver.h"

// display
#include "toolkit/core/view_block.h"
#include "toolkit/core/view_navigation.h"
#include "toolkit/display/display_access.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/display/viewports.h"

// the output hook table and what its hooks are handed
#include "toolkit/core/draw_colour.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/fill_records.h"
#include "toolkit/display/ole_frame.h"
#include "toolkit/display/raster/raster_data_block.h"
