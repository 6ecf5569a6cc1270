# Which module may include which. A module includes its own headers and those of the modules named
# here: PUBLIC ones from anywhere (they are linked PUBLIC), PRIVATE ones from its sources only.
# The build checks every include against this table (cmake/CheckLayers.cmake) and the table against
# cycles (cmake/LayerGraph.cmake); docs/architecture.md draws the same graph. A new module is one line
# here plus its folder.

# platform/: the engine; it never includes game/ or app/.
blockhop_layer(platform_core)
blockhop_layer(platform_system PRIVATE platform_core)
blockhop_layer(platform_store PRIVATE platform_core platform_system)
blockhop_layer(platform_audio PUBLIC platform_core PRIVATE platform_system)
blockhop_layer(platform_physics PUBLIC platform_core)
blockhop_layer(platform_render PUBLIC platform_core PRIVATE platform_system)
blockhop_layer(platform_ui PUBLIC platform_core platform_render PRIVATE platform_system)
blockhop_layer(platform_tasks PRIVATE platform_core platform_system)
blockhop_layer(platform_capture PUBLIC platform_core platform_render platform_tasks PRIVATE platform_system)
blockhop_layer(platform_net PRIVATE platform_core platform_system platform_tasks)
blockhop_layer(platform_services PUBLIC platform_core platform_render platform_system platform_ui
               PRIVATE platform_capture platform_store platform_tasks)

# The game services on a blockhop-server, beside the local stand-in.
blockhop_layer(platform_online PUBLIC platform_core platform_services PRIVATE platform_net platform_store platform_system platform_tasks)

# game/: one module per subsystem; it never includes app/. Game flow, player and course are the
# rules of play and find each other through their single instances and events: the one group of
# modules that may reach each other. Everything else is one way: progress and the characters never
# call into the rules, and services only follow the game state.
blockhop_layer_group(game_flow game_course game_player)
blockhop_layer(game_progress PUBLIC platform_audio platform_core platform_system PRIVATE platform_store)
blockhop_layer(game_services PUBLIC game_flow platform_core PRIVATE game_progress platform_services platform_store)
blockhop_layer(game_characters PUBLIC platform_core
               PRIVATE game_progress platform_render platform_store platform_ui)
blockhop_layer(game_flow PUBLIC platform_core PRIVATE game_course game_player game_progress platform_store)
blockhop_layer(game_course PUBLIC game_flow platform_core PRIVATE game_player game_progress platform_physics)
blockhop_layer(game_player PUBLIC game_course game_flow platform_core
               PRIVATE game_characters game_progress platform_physics platform_render)
# The player's runs beyond the one on screen: kept replays, today's course, a friend's challenge.
blockhop_layer(game_runs PUBLIC game_flow platform_core PRIVATE game_replay platform_store platform_system)
blockhop_layer(game_sharing PUBLIC game_flow platform_core platform_render platform_tasks platform_ui
               PRIVATE game_player game_progress game_runs game_services platform_capture platform_net
                       platform_services)
blockhop_layer(game_screens PUBLIC game_flow platform_core platform_ui
               PRIVATE game_characters game_player game_progress game_runs game_services game_sharing
                       platform_services platform_store platform_system)
# The tuning, the sounds and the look are what the scene is made of besides the rules; the front end
# builds the screens from the screens' components.
blockhop_layer(game_tuning PUBLIC platform_core)
blockhop_layer(game_sounds PUBLIC platform_audio PRIVATE platform_system)
blockhop_layer(game_look PUBLIC platform_core platform_render PRIVATE game_flow game_player game_tuning)
blockhop_layer(game_frontend PUBLIC platform_core platform_ui
               PRIVATE game_characters game_look game_progress game_screens game_sharing game_tuning platform_services)
# The run's world (its rules' objects, built the same for the game and for a replay), and the replays,
# which play it headless: neither draws, plays or shows anything.
blockhop_layer(game_run PUBLIC platform_core
               PRIVATE game_course game_flow game_player game_progress game_tuning platform_physics)
blockhop_layer(game_replay PUBLIC game_flow platform_core
               PRIVATE game_course game_player game_progress game_run platform_physics)
# The scene composes every subsystem.
blockhop_layer(game_scene PUBLIC game_sounds platform_audio platform_core platform_render
               PRIVATE game_characters game_course game_flow game_frontend game_look game_player game_progress
                       game_replay game_run game_runs game_services game_sharing game_tuning platform_physics platform_services
                       platform_system platform_ui)

# app/: main, the command line and the loops, over everything.
blockhop_layer(app PUBLIC game_flow game_replay platform_core platform_render
               PRIVATE game_characters game_course game_flow game_frontend game_player game_progress game_replay game_runs game_scene
                       game_screens
                       game_sharing game_tuning platform_audio platform_capture platform_net platform_online platform_physics
                       platform_services platform_store platform_system platform_tasks platform_ui)

# server/: blockhop-server, the online services. It verifies runs with the game's own simulation
# (game_replay, in its worker processes) and never includes the renderer, audio or UI.
blockhop_layer(server_json)
blockhop_layer(server_store)
blockhop_layer(server_auth PUBLIC server_store)
blockhop_layer(server_http)
blockhop_layer(server_verify PRIVATE server_json)
blockhop_layer(server_web PUBLIC server_http)
blockhop_layer(server_api PUBLIC server_http server_store server_verify
               PRIVATE game_runs server_auth server_json server_web)
blockhop_layer(server_worker PRIVATE game_progress game_replay platform_core)
# The verification queue on Redis: the servers' side and the verifiers' loop.
blockhop_layer(server_queue PUBLIC server_api server_store server_verify PRIVATE server_json)
blockhop_layer(server_app PRIVATE server_api server_auth server_http server_queue server_store server_verify server_web
               server_worker)
