"""The table from which the control classes are made.

One line per family of controls: the type names, the properties they read, their events and
their methods (wire names, separated by spaces). Names ending in ``[]`` are child lists that
start empty, so that ``row.controls.append(...)`` works on a fresh control. A new property is
one more word on its family's line.

Any other property can still be set: the client's extensions may read names this table does
not know; the table only decides which unset names read as None and which methods exist.
"""

# Properties that every visual control's common wrappers read (size, position, tooltip...).
LAYOUT = """
key visible disabled adaptive data tooltip badge expand expand_loose col opacity
width height left top right bottom margin align rotate scale offset flip transform
aspect_ratio animate_opacity animate_size animate_position animate_align animate_margin
animate_rotation animate_scale animate_offset rtl on_animation_end on_size_change
size_change_interval size_constraints
"""

# type names | properties | events | methods
FAMILIES = """
View | route controls[] appbar drawer end_drawer navigation_bar bottom_appbar
       floating_action_button floating_action_button_location vertical_alignment
       horizontal_alignment spacing padding bgcolor decoration foreground_decoration
       fullscreen_dialog can_pop scroll auto_scroll | confirm_pop scroll | show_drawer
       close_drawer show_end_drawer close_end_drawer confirm_pop
ZorvApp Pagelet | url assets_dir show_app_startup_screen app_startup_screen_message
       app_error_message reconnect_interval_ms reconnect_timeout_ms args force_pyodide
       content appbar navigation_bar bottom_appbar floating_action_button drawer end_drawer
       bgcolor | error python_output | show_drawer close_drawer show_end_drawer
       close_end_drawer
Container | content bgcolor gradient image blend_mode border border_radius shape shadow
       foreground_decoration padding alignment clip_behavior blur color_filter ink
       ink_color url animate ignore_interactions theme theme_mode dark_theme | click
       tap_down long_press hover |
Column Row | controls[] spacing alignment horizontal_alignment vertical_alignment tight wrap
       run_spacing run_alignment intrinsic_width intrinsic_height scroll auto_scroll
       scroll_interval | scroll | scroll_to
Stack | controls[] alignment clip_behavior fit | |
ResponsiveRow | controls[] columns spacing run_spacing alignment vertical_alignment
       breakpoints | |
ListView GridView ReorderableListView | controls[] horizontal spacing divider_thickness
       item_extent prototype_item first_item_prototype cache_extent semantic_child_count
       padding reverse clip_behavior build_controls_on_demand scroll auto_scroll
       scroll_interval runs_count max_extent run_spacing child_aspect_ratio header footer
       show_default_drag_handles | scroll reorder reorder_start reorder_end | scroll_to
ReorderableDragHandle | content mouse_cursor | |
Text | value spans[] style theme_style size weight italic font_family font_family_fallback
       color bgcolor overflow text_align max_lines no_wrap semantics_label selectable
       show_selection_cursor selection_cursor_width selection_cursor_height
       selection_cursor_color enable_interactive_selection | tap selection_change |
TextSpan | text style spans[] url semantics_label spell_out | click enter exit |
Canvas | shapes[] content resize_interval | resize | capture get_capture clear_capture
Icon | icon name color size semantics_label shadows fill apply_text_scaling blend_mode | |
Image | src src_base64 width height fit repeat color color_blend_mode border_radius
       semantics_label exclude_from_semantics gapless_playback filter_quality cache_width
       cache_height anti_alias error_content placeholder_src placeholder_fit
       fade_in_animation placeholder_fade_out_animation | |
Markdown | value extension_set selectable auto_follow_links auto_follow_links_target
       md_style_sheet code_style_sheet code_theme latex_style latex_scale_factor
       image_error_content shrink_wrap fit_content soft_line_break | tap_text tap_link
       selection_change |
Card | content bgcolor shadow_color elevation shape clip_behavior margin is_semantic_container
       show_border_on_foreground variant | click |
ListTile CupertinoListTile | leading trailing title subtitle is_three_line dense selected
       autofocus content_padding horizontal_spacing min_leading_width min_vertical_padding
       min_height bgcolor selected_tile_color selected_color focus_color hover_color
       splash_color icon_color text_color title_text_style subtitle_text_style
       leading_and_trailing_text_style title_alignment style shape visual_density
       mouse_cursor enable_feedback url toggle_inputs additional_info bgcolor_activated |
       click long_press |
ExpansionTile | title subtitle leading trailing controls[] expanded controls_padding
       tile_padding expanded_alignment expanded_cross_axis_alignment bgcolor
       collapsed_bgcolor icon_color collapsed_icon_color text_color collapsed_text_color
       shape collapsed_shape maintain_state dense | change |
ExpansionPanelList | controls[] header content expanded can_tap_header
       divider_color elevation expanded_header_padding expand_icon_color spacing bgcolor |
       change |
CircleAvatar | content foreground_image_src background_image_src color bgcolor radius
       min_radius max_radius | image_error |
CupertinoActivityIndicator | animating color radius | |
Divider VerticalDivider | color thickness leading_indent trailing_indent radius | |
ProgressBar ProgressRing | value color bgcolor bar_height border_radius stroke_width
       stroke_align stroke_cap semantics_label semantics_value track_gap
       stop_indicator_color stop_indicator_radius year_2023 | |
MergeSemantics SelectionArea TransparentPointer | content | change |
Semantics | content label hint value increased_value decreased_value button checked
       container focusable focused header heading_level image link live_region
       multiline obscured read_only selected slider text_field toggled tooltip
       exclude_semantics | click long_press increase decrease dismiss |
Placeholder | content color fallback_height fallback_width stroke_width | |
RotatedBox | content quarter_turns | |
SafeArea | content avoid_intrusions_left avoid_intrusions_top avoid_intrusions_right
       avoid_intrusions_bottom maintain_bottom_view_padding minimum_padding | |
AnimatedSwitcher | content duration reverse_duration switch_in_curve switch_out_curve
       transition | |
Hero | content tag transition_on_user_gestures | |
ShaderMask | content shader blend_mode border_radius | |
Shimmer | content base_color highlight_color period direction loop | |
PageView | controls[] selected_index horizontal reverse keep_page viewport_fraction pad_ends
       implicit_scrolling snap clip_behavior | change | go_to_page jump_to_page
       next_page previous_page
Screenshot | content | | capture
DataTable | columns[] rows[] bgcolor border border_radius gradient vertical_lines
       horizontal_lLines clip_behavior checkbox_horizontal_margin column_spacing
       horizontal_margin data_row_min_height data_row_max_height heading_row_height
       divider_thickness data_row_color heading_row_color data_text_style
       heading_text_style show_bottom_border show_checkbox_column sort_column_index
       sort_ascending | select_all |
Button AdaptiveButton FilledButton FilledTonalButton OutlinedButton TextButton
       CupertinoButton CupertinoFilledButton CupertinoTintedButton | content icon
       icon_color style url autofocus clip_behavior bgcolor color opacity_on_click
       min_size padding border_radius focus_color size alignment | click long_press hover
       focus blur | focus
IconButton FilledIconButton FilledTonalIconButton OutlinedIconButton | icon icon_color
       icon_size selected selected_icon selected_icon_color bgcolor highlight_color
       hover_color focus_color splash_color splash_radius alignment padding style url
       autofocus mouse_cursor visual_density size_constraints enable_feedback | click
       long_press hover focus blur | focus
FloatingActionButton | content icon bgcolor foreground_color hover_color focus_color
       splash_color elevation focus_elevation hover_elevation highlight_elevation
       disabled_elevation shape mini clip_behavior url autofocus mouse_cursor
       enable_feedback | click |
TextField AdaptiveTextField CupertinoTextField | value selection autofocus shift_enter
       min_lines max_lines multiline password can_reveal_password obscuring_character
       read_only max_length text_size color focused_color text_style text_align
       text_vertical_align capitalization input_filter keyboard_type autocorrect
       enable_suggestions smart_dashes_type smart_quotes_type cursor_color selection_color
       cursor_height cursor_width cursor_radius cursor_error_color show_cursor
       enable_interactive_selection can_request_focus ignore_pointers clip_behavior
       autofill_hints border border_color border_width border_radius
       focused_border_color focused_border_width filled fill_color bgcolor
       focused_bgcolor hover_color focus_color content_padding dense collapsed label
       label_style icon hint_text hint_style helper helper_style error error_style counter
       counter_style prefix suffix prefix_icon suffix_icon placeholder_text
       placeholder_style fit_parent_size strut_style ignore_up_down_keys
       animate_cursor_opacity always_call_on_tap mouse_cursor scroll_padding
       keyboard_brightness enable_stylus_handwriting enable_ime_personalized_learning
       align_label_with_hint hint_fade_duration hint_max_lines helper_max_lines
       error_max_lines size_constraints prefix_style suffix_style prefix_icon_constraints
       suffix_icon_constraints padding rtl gradient image blend_mode shadows
       prefix_visibility_mode suffix_visibility_mode clear_button_visibility_mode
       clear_button_semantics_label | change submit focus blur click tap_outside selection_change |
       focus blur
AutofillGroup | content dispose_action | |
Checkbox AdaptiveCheckbox CupertinoCheckbox | value tristate label label_position
       label_style active_color check_color focus_color fill_color hover_color
       overlay_color border_side shape semantics_label mouse_cursor splash_radius error
       visual_density autofocus | change focus blur | focus
Radio AdaptiveRadio CupertinoRadio | value label label_position label_style active_color
       fill_color focus_color hover_color overlay_color splash_radius toggleable
       mouse_cursor visual_density autofocus use_checkmark_style inactive_color | focus
       blur | focus
RadioGroup | content value | change |
Switch AdaptiveSwitch CupertinoSwitch | value label label_position label_style
       active_color active_track_color inactive_thumb_color inactive_track_color
       thumb_color thumb_icon track_color track_outline_color track_outline_width
       focus_color hover_color overlay_color splash_radius mouse_cursor autofocus
       on_label_color off_label_color active_thumb_image_src inactive_thumb_image_src
       padding | change focus blur | focus
Slider AdaptiveSlider CupertinoSlider | value min max divisions label round active_color
       inactive_color thumb_color overlay_color secondary_active_color
       secondary_track_value interaction mouse_cursor autofocus year_2023 | change
       change_start change_end focus blur | focus
RangeSlider | start_value end_value min max divisions label round active_color
       inactive_color overlay_color mouse_cursor | change change_start change_end |
Dropdown DropdownM2 | value options[] label hint_text helper_text error_text text_style
       text_size color bgcolor width menu_width menu_height menu_style elevation
       border border_color border_width border_radius filled fill_color dense
       content_padding leading_icon trailing_icon selected_trailing_icon editable
       enable_filter enable_search autofocus | change focus blur text_change | focus
AutoComplete | suggestions[] suggestions_max_height | select change |
SearchBar | value controls[] bar_hint_text bar_leading bar_trailing bar_elevation
       bar_shape bar_padding bar_size_constraints bar_text_style bar_hint_text_style
       bar_bgcolor bar_overlay_color bar_border_side view_leading view_trailing
       view_hint_text view_bgcolor view_elevation view_shape full_screen shrink_wrap
       keyboard_type capitalization autofocus | change submit tap tap_outside_bar focus
       blur | open_view close_view focus
GestureDetector | content mouse_cursor drag_interval hover_interval multi_tap_touches
       allowed_devices exclude_from_semantics | tap tap_down tap_up secondary_tap
       secondary_tap_down secondary_tap_up double_tap long_press long_press_start
       long_press_end horizontal_drag_start horizontal_drag_update horizontal_drag_end
       vertical_drag_start vertical_drag_update vertical_drag_end pan_start pan_update
       pan_end scale_start scale_update scale_end scroll hover enter exit
       right_pan_start right_pan_update right_pan_end multi_tap multi_long_press |
Draggable | content content_when_dragging content_feedback group axis
       affinity max_simultaneous_drags | drag_start drag_complete drag_end |
DragTarget | content group | will_accept accept accept_with_details move leave |
Dismissible | content background secondary_background dismiss_direction
       dismiss_thresholds movement_duration resize_duration cross_axis_end_offset |
       dismiss confirm_dismiss update resize | confirm_dismiss
KeyboardListener | content autofocus include_semantics | key_down key_up key_repeat | focus
WindowDragArea | content maximizable | double_tap drag_start drag_end |
DatePicker DateRangePicker TimePicker CupertinoDatePicker CupertinoTimerPicker
       CupertinoPicker | open value start_value end_value first_date last_date
       current_date modal barrier_color locale help_text cancel_text confirm_text
       date_picker_mode entry_mode keyboard_type error_format_text error_invalid_text
       field_hint_text field_label_text switch_to_input_icon switch_to_calendar_icon
       mode minute_interval second_interval controls[] selected_index item_extent
       bgcolor | change dismiss entry_mode_change |
Chip | label leading selected show_checkmark check_color delete_icon delete_icon_color
       delete_button_tooltip bgcolor selected_color disabled_color color shadow_color
       selected_shadow_color elevation elevation_on_click shape border_side
       clip_behavior visual_density mouse_cursor autofocus label_padding padding
       label_text_style | click select delete focus blur |
SegmentedButton CupertinoSegmentedButton CupertinoSlidingSegmentedButton | segments[]
       controls[] selected selected_index allow_empty_selection allow_multiple_selection
       show_selected_icon selected_icon style padding bgcolor thumb_color
       border_color selected_color unselected_color click_color | change |
InteractiveViewer | content pan_enabled scale_enabled trackpad_scroll_causes_scale
       constrained min_scale max_scale interaction_end_friction_coefficient scale_factor
       clip_behavior alignment boundary_margin interaction_update_interval |
       interaction_start interaction_update interaction_end | zoom pan reset save_state
       restore_state
AlertDialog AdaptiveAlertDialog CupertinoAlertDialog | open modal title content
       actions[] icon bgcolor elevation shape inset_padding title_padding content_padding
       actions_padding actions_alignment action_button_padding barrier_color
       semantics_label scrollable clip_behavior | dismiss |
BottomSheet CupertinoBottomSheet | open content bgcolor elevation shape dismissible
       enable_drag show_drag_handle use_safe_area is_scroll_controlled maintain_bottom_view_insets_padding
       barrier_color size_constraints clip_behavior height modal | dismiss |
Banner | open content leading actions[] bgcolor elevation divider_color shadow_color
       content_padding leading_padding force_actions_below content_text_style margin
       min_action_bar_height | visible dismiss |
SnackBar | open content action action_color bgcolor behavior dismiss_direction
       show_close_icon close_icon_color duration elevation margin padding shape
       width persist clip_behavior action_overflow_threshold | action dismiss visible |
CupertinoActionSheet | title message actions[] cancel | |
CupertinoActionSheetAction CupertinoDialogAction | content default destructive
       mouse_cursor text_style | click |
AppBar | leading leading_width automatically_imply_leading title center_title
       actions[] toolbar_height bgcolor color elevation shadow_color shape
       clip_behavior force_material_transparency title_spacing title_text_style
       toolbar_text_style exclude_header_semantics toolbar_opacity elevation_on_scroll |
       |
CupertinoAppBar CupertinoNavigationBar | leading trailing middle title large
       automatically_imply_leading automatically_imply_middle previous_page_title
       bgcolor border padding brightness transition_between_routes
       automatic_background_visibility enable_background_filter_blur | |
BottomAppBar | content bgcolor shadow_color padding clip_behavior shape notch_margin
       elevation height | |
NavigationBar | destinations[] selected_index bgcolor elevation shadow_color
       indicator_color indicator_shape label_behavior overlay_color animation_duration
       label_padding border active_color inactive_color | change |
NavigationBarDestination NavigationDrawerDestination | icon
       selected_icon label tooltip bgcolor indicator_color indicator_shape padding | |
NavigationDrawer | controls[] selected_index bgcolor elevation indicator_color
       indicator_shape shadow_color tile_padding position | change dismiss |
NavigationRail | destinations[] selected_index extended label_type bgcolor elevation
       indicator_color indicator_shape leading trailing min_width min_extended_width
       group_alignment selected_label_text_style unselected_label_text_style
       use_indicator | change |
Tabs | content length selected_index animation_duration | change |
TabBar | tabs[] scrollable tab_alignment indicator_color indicator_thickness
       indicator_size indicator_padding indicator label_color unselected_label_color
       label_text_style unselected_label_text_style divider_color divider_height
       overlay_color padding label_padding secondary enable_feedback mouse_cursor |
       click hover |
TabBarView | controls[] viewport_fraction clip_behavior | |
Tab | label icon height icon_margin | |
ContextMenu | content items[] primary_items[] secondary_items[] tertiary_items[]
       primary_trigger secondary_trigger tertiary_trigger | select dismiss | open close
CupertinoContextMenu | content actions[] enable_haptic_feedback | |
CupertinoContextMenuAction | content default destructive trailing_icon | click |
MenuBar | controls[] style clip_behavior | |
MenuItemButton | content leading trailing close_on_click focus_on_hover semantics_label
       autofocus clip_behavior style overflow_axis | click hover focus blur | focus
SubmenuButton | content controls[] leading trailing menu_style style alignment_offset
       clip_behavior | open close hover focus blur | focus
PopupMenuButton | items[] icon content bgcolor icon_color icon_size shadow_color
       elevation shape menu_padding menu_position padding splash_radius
       size_constraints clip_behavior enable_feedback popup_animation_style style | open
       cancel select | open
PopupMenuItem | content icon checked height padding mouse_cursor label_text_style | click
       |
Line | x1 y1 x2 y2 paint | |
Circle | x y radius paint | |
Arc | x y width height start_angle sweep_angle use_center paint | |
Oval Rect | x y width height border_radius paint | |
Path | elements[] paint | |
Points | points[] point_mode paint | |
Color | color blend_mode | |
Fill | paint | |
Shadow | path[] color elevation transparent_occluder | |
"""

# Controls that are parts of another control's look and have no view of their own.
PARTS = """
Badge | label label_visible bgcolor text_color small_size large_size text_style padding
       alignment offset | |
"""

# Non-visual controls: the page holds them in its service list (the window is its own).
SERVICES = """
Window | width height min_width min_height max_width max_height top left opacity
       aspect_ratio brightness bgcolor minimizable minimized maximizable maximized
       alignment badge_label icon shadow resizable movable full_screen always_on_top
       always_on_bottom prevent_close title_bar_hidden title_bar_buttons_hidden visible
       focused frameless progress_bar skip_task_bar ignore_mouse_events | event |
       wait_until_ready_to_show to_front center close destroy start_dragging
       start_resizing
Clipboard | | | set get set_image get_image set_files get_files
SharedPreferences | | | set get contains_key get_keys remove clear
StoragePaths | | | get_application_cache_directory get_application_documents_directory
       get_application_support_directory get_temporary_directory get_downloads_directory
       get_external_cache_directories get_external_storage_directories
       get_library_directory get_external_storage_directory get_console_log_filename
UrlLauncher | | | launch_url can_launch_url close_in_app_web_view open_window
       supports_launch_mode supports_close_for_launch_mode
FilePicker | | upload | pick_files save_file get_directory_path upload
Battery | | state_change | get_battery_level get_battery_state is_in_battery_save_mode
Connectivity | | change | get_connectivity
Accelerometer UserAccelerometer Gyroscope Magnetometer Barometer | enabled interval
       cancel_on_error | reading error |
ShakeDetector | minimum_shake_count shake_slop_time_ms shake_count_reset_time_ms
       shake_threshold_gravity | shake |
HapticFeedback | | | heavy_impact light_impact medium_impact vibrate selection_click
Wakelock | | | enable disable is_enabled
ScreenBrightness | | system_screen_brightness_change application_screen_brightness_change
       | get_system_screen_brightness can_change_system_screen_brightness
       set_system_screen_brightness get_application_screen_brightness
       set_application_screen_brightness reset_application_screen_brightness is_animate
       set_animate is_auto_reset set_auto_reset
Share | | | share_text share_uri share_files
SemanticsService | | | announce_message announce_tooltip get_accessibility_features
BrowserContextMenu | | | disable_menu enable_menu
Tester | | | pump pump_and_settle find_by_text find_by_text_containing find_by_key
       find_by_tooltip find_by_icon take_screenshot tap mouse_click mouse_double_click
       right_mouse_click tap_at mouse_click_at mouse_double_click_at right_mouse_click_at
       drag drag_from long_press enter_text mouse_hover teardown
"""


def parse(text):
    """[(type names, properties, list slots, events, methods)] from a table text."""
    rows = []
    entry = ""
    for line in text.strip().splitlines():
        if line.startswith(" ") and entry:
            entry += " " + line.strip()
            continue
        if entry:
            rows.append(entry)
        entry = line.strip()
    if entry:
        rows.append(entry)
    result = []
    for row in rows:
        cells = [c.split() for c in row.split("|")]
        while len(cells) < 4:
            cells.append([])
        names, props, events, methods = cells[:4]
        slots = tuple(p[:-2] for p in props if p.endswith("[]"))
        props = tuple(p[:-2] if p.endswith("[]") else p for p in props)
        result.append((tuple(names), props, slots, tuple(events), tuple(methods)))
    return result
