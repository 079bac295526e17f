// The editor of the five minimum-image-size presets (template 2500), opened
// from the last item of the folder browser's drop-down list.
#pragma once

void show_min_size_dialog();
