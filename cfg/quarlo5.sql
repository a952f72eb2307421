-- Catalogue of stored measurement files and the site information of each
-- logger serial number. Tables that exist stay as they are. The script is
-- cut at every semicolon, so no comment or text may hold one.
CREATE TABLE IF NOT EXISTS serials (
  sn_id INTEGER PRIMARY KEY AUTOINCREMENT,
  sn INTEGER NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS devices (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  typ TEXT NOT NULL DEFAULT '',
  device_identity TEXT NOT NULL DEFAULT '',
  start_time REAL NOT NULL DEFAULT 0,
  rec_size REAL NOT NULL DEFAULT 0,
  available_ch INTEGER NOT NULL DEFAULT 0,
  active_ch INTEGER NOT NULL DEFAULT 0,
  file_path TEXT NOT NULL DEFAULT '',
  file_name TEXT NOT NULL DEFAULT '',
  conversion TEXT NOT NULL DEFAULT '',
  file_size INTEGER NOT NULL DEFAULT 0,
  file_stamp REAL NOT NULL DEFAULT 0,
  gsm_typ INTEGER NOT NULL DEFAULT -1
);
CREATE INDEX IF NOT EXISTS devices_sn_id ON devices (sn_id);
CREATE INDEX IF NOT EXISTS devices_file ON devices (file_name, file_path);
CREATE INDEX IF NOT EXISTS devices_sn_start ON devices (sn_id, start_time);
CREATE TABLE IF NOT EXISTS location_info (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  namen TEXT NOT NULL DEFAULT '',
  longitude REAL NOT NULL DEFAULT 0,
  latitude REAL NOT NULL DEFAULT 0,
  altitude REAL NOT NULL DEFAULT 0,
  remark TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS images (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  image TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS location_notes (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  datum REAL NOT NULL DEFAULT 0,
  zeit REAL NOT NULL DEFAULT 0,
  remark TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS read_connect (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  datum REAL NOT NULL DEFAULT 0,
  zeit REAL NOT NULL DEFAULT 0,
  battery REAL NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS delft_fews (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  longname TEXT NOT NULL DEFAULT '',
  stationname TEXT NOT NULL DEFAULT '',
  sourceorg TEXT NOT NULL DEFAULT '',
  sourcesystem TEXT NOT NULL DEFAULT '',
  region TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS wiski (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  sname TEXT NOT NULL DEFAULT '',
  swater TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS tno (
  id INTEGER PRIMARY KEY,
  sn_id INTEGER NOT NULL,
  includeheader INTEGER NOT NULL DEFAULT 1,
  treshold_value REAL NOT NULL DEFAULT 0
);
