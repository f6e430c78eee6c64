// The data source that binds views to the directory table.
